// Text that arrives as a GBK file: generated prose written out as GB18030 bytes, read back as
// the command line reads a GBK file, must give the engine the bytes the UTF-8 original gives
// it, and the fast and literal runs must agree on it.
#include <gtest/gtest.h>

#include <string>

#include "encoding/gb18030.h"
#include "run/summarize.h"
#include "run_snapshot.h"
#include "tests/generated_texts.h"

namespace sumvelo {
namespace {

using testing::FirstDifference;
using testing::RunSnapshot;

std::string RunOn(std::optional<TextLanguage> (*run)(Workspace&), const ByteText& title,
                  const ByteText& body, int limitIndex) {
  HeadlessControls controls;
  controls.WriteControlText(Control::标题框, title);
  controls.WriteControlText(Control::内容框, body);
  controls.SetSelectedIndex(limitIndex);
  Workspace ws(controls);
  run(ws);
  return RunSnapshot(controls, ws);
}

TEST(GbkInput, GeneratedProseRoundTripsAndRunsAlike) {
  for (int seed = 21; seed <= 23 && !HasFailure(); ++seed) {
    const test::GeneratedArticle a = test::ChineseProse(seed, 20000);
    const std::string utf8 = a.headline + "\n" + a.body;
    const std::string gbk = encoding::Utf8ToGb18030(utf8);
    ASSERT_FALSE(encoding::FindInvalidGb18030(gbk).has_value()) << "seed " << seed;
    ASSERT_EQ(encoding::Gb18030ToUtf8(gbk), utf8) << "seed " << seed;
    const std::size_t lineEnd = gbk.find('\n');
    const ByteText title = encoding::TitleFromGb18030(gbk);
    const ByteText body = encoding::BodyFromGb18030(gbk.substr(lineEnd + 1));
    ASSERT_EQ(title, encoding::TitleToEngine(utf8)) << "seed " << seed;
    ASSERT_EQ(body, encoding::BodyToEngine(a.body)) << "seed " << seed;
    EXPECT_EQ(FirstDifference(RunOn(SummarizeLiteral, title, body, seed % 4),
                              RunOn(Summarize, title, body, seed % 4)),
              "")
        << "seed " << seed;
  }
}

// A long GBK body reaches the engine as its UTF-8 original does, line breaks included.
TEST(GbkInput, LongGeneratedBodyRoundTrips) {
  const test::GeneratedArticle a = test::ChineseProse(5, 400000);
  const std::string gbk = encoding::Utf8ToGb18030(a.body);
  EXPECT_EQ(encoding::Gb18030ToUtf8(gbk), a.body);
  EXPECT_EQ(encoding::BodyFromGb18030(gbk), encoding::BodyToEngine(a.body));
}

}  // namespace
}  // namespace sumvelo
