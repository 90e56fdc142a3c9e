// What the engine writes for each built-in article, turned into UTF-8 for output, is exactly
// what iconv alone makes of it: the English article's output, which holds only ASCII and the
// program's own labels, is read through the literal table, the Chinese articles' through iconv.
#include <gtest/gtest.h>

#include <string>

#include "encoding/gb18030.h"
#include "run/summarize.h"
#include "samples/builtin_texts.h"
#include "state/controls.h"
#include "state/workspace.h"
#include "tests/bytes.h"

namespace sumvelo {
namespace {

using test::Hex;

std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(EngineOutput, EverySampleDecodesAsIconvDoes) {
  const samples::Article* kArticles[] = {&samples::DefaultArticle(), &samples::SampleTwo(),
                                         &samples::SampleThree()};
  for (const samples::Article* article : kArticles) {
    SCOPED_TRACE(std::string(article->headline));
    HeadlessControls controls;
    controls.WriteControlText(Control::标题框, encoding::TitleToEngine(article->headline));
    controls.WriteControlText(Control::内容框, encoding::BodyToEngine(article->body));
    controls.SetSelectedIndex(1);
    Workspace ws(controls);
    ASSERT_TRUE(Summarize(ws).has_value());
    for (Control c : {Control::编辑框1, Control::标签2, Control::标签3}) {
      const ByteText& gb = controls.Text(c);
      ASSERT_FALSE(gb.empty());
      // The bodies hold no lone CR, so dropping every CR is the CR LF -> LF of the literal form.
      EXPECT_EQ(Hex(encoding::FromEngine(gb)), Hex(WithoutCr(encoding::Gb18030ToUtf8Literal(gb))));
    }
  }
}

}  // namespace
}  // namespace sumvelo
