// SentenceSpans and ToCallerSpans against their literal forms on real texts, row by row: every
// article of the corpus (zh/, en/, debian-zh/, gbk/), the long texts whole, and the built-in
// articles, handed over as the command line does.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "encoding/gb18030.h"
#include "run/sentence_spans.h"
#include "run/summarize.h"
#include "tests/run/run_sentences.h"
#include "samples/builtin_texts.h"
#include "tests/corpus_location.h"

namespace sumvelo {
namespace {

namespace fs = std::filesystem;

std::string Show(const std::optional<ByteSpan>& s) {
  return s ? "[" + std::to_string(s->start) + ", " + std::to_string(s->end) + ")" : "none";
}
std::string Show(const std::optional<CodePointSpan>& s) {
  return s ? "[" + std::to_string(s->start) + ", " + std::to_string(s->end) + ")" : "none";
}

// ExpectSameSpans summarizes `original` (UTF-8, or GB18030 with gbk) and checks both forms give
// every row the same byte span and the same code point span, the fast one reading only the line
// breaks of the original as the library hands them over. Returns the rows with a span.
std::size_t ExpectSameSpans(const std::string& name, const std::string& original, bool gbk) {
  const ByteText body =
      gbk ? encoding::BodyFromGb18030(original) : encoding::BodyToEngine(original);
  const WorkTable table = test::RunSentences(body);
  const auto fast = SentenceSpans(body, table);
  const auto literal = SentenceSpansLiteral(body, table);
  const auto fastCodePoints = ToCallerSpans(body, LineBreaks(original), fast);
  const auto literalCodePoints = ToCallerSpansLiteral(body, original, literal);
  EXPECT_EQ(fast.size(), static_cast<std::size_t>(table.RowCount())) << name;
  std::size_t placed = 0;
  for (std::size_t r = 0; r < fast.size() && r < literal.size(); ++r) {
    if (fast[r] != literal[r] || fastCodePoints[r] != literalCodePoints[r]) {
      ADD_FAILURE() << name << " row " << r << " ("
                    << encoding::Gb18030ToUtf8(table.CellView(static_cast<int>(r), 0))
                    << "): fast " << Show(fast[r]) << " " << Show(fastCodePoints[r])
                    << ", literal " << Show(literal[r]) << " " << Show(literalCodePoints[r]);
      return placed;
    }
    placed += fast[r] ? 1 : 0;
  }
  return placed;
}

// Every text of a folder: line 1 the title, the rest the body; or the whole file as the body.
void CompareFolder(const char* folder, bool gbk, bool wholeFiles) {
  SUMVELO_NEED_CORPUS();
  const std::vector<fs::path> files = test::CorpusTexts(folder);
  ASSERT_FALSE(files.empty()) << "no texts in " << (test::CorpusDir() / folder);
  std::size_t placed = 0;
  for (const fs::path& file : files) {
    const std::string whole = test::ReadCorpusFile(file);
    const std::size_t lineEnd = whole.find('\n');
    const std::string body = wholeFiles              ? whole
                             : lineEnd == std::string::npos ? std::string()
                                                            : whole.substr(lineEnd + 1);
    placed += ExpectSameSpans(file.string(), body, gbk);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(placed, files.size());  // the texts had sentences to place
}

TEST(SentenceSpansFastOnCorpus, ChineseNews) { CompareFolder("zh", false, false); }
TEST(SentenceSpansFastOnCorpus, EnglishNews) { CompareFolder("en", false, false); }
TEST(SentenceSpansFastOnCorpus, DebianChineseProse) { CompareFolder("debian-zh", false, false); }
TEST(SentenceSpansFastOnCorpus, GbkFiles) { CompareFolder("gbk", true, false); }
TEST(SentenceSpansFastOnCorpus, LongTextsWhole) { CompareFolder("long", false, true); }

TEST(SentenceSpansFastOnBuiltinArticles, EveryArticle) {
  for (const auto* article :
       {&samples::DefaultArticle(), &samples::SampleTwo(), &samples::SampleThree()}) {
    EXPECT_GT(ExpectSameSpans(std::string(article->headline), std::string(article->body), false),
              0u);
  }
}

}  // namespace
}  // namespace sumvelo
