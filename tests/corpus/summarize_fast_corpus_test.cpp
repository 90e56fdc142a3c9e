// Summarize against SummarizeLiteral on real texts: every article of the corpus (zh/, en/,
// debian-zh/, gbk/), the built-in articles, and the opening stretches of the long texts. The
// texts reach the engine as the command line hands them over (encoding/gb18030.h). The corpus
// tests are skipped without a corpus (tests/corpus_location.h); the built-in articles are always
// there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "encoding/gb18030.h"
#include "run/summarize.h"
#include "run_snapshot.h"
#include "samples/builtin_texts.h"
#include "tests/corpus_location.h"

namespace sumvelo {
namespace {

namespace fs = std::filesystem;
using test::FirstDifference;
using test::SnapshotOfRun;

// Compare runs both on fresh controls with the given limit and reports the first difference.
void Compare(const std::string& name, const ByteText& title, const ByteText& body, int limitIndex) {
  EXPECT_EQ(FirstDifference(SnapshotOfRun(SummarizeLiteral, title, body, limitIndex),
                            SnapshotOfRun(Summarize, title, body, limitIndex)),
            "")
      << name;
}

// The files of one folder: line 1 the title, the rest the body; the limit cycles through the
// four items of the drop-down from file to file.
void CompareFolder(const char* folder, bool gbk) {
  const std::vector<fs::path> files = test::CorpusTexts(folder);
  ASSERT_FALSE(files.empty()) << "no corpus texts in " << folder;
  int k = 0;
  for (const fs::path& file : files) {
    const std::string text = test::ReadCorpusFile(file);
    const std::size_t lineEnd = std::min(text.find('\n'), text.size());
    const std::string rest = lineEnd < text.size() ? text.substr(lineEnd + 1) : std::string();
    const ByteText title = gbk ? encoding::TitleFromGb18030(text) : encoding::TitleToEngine(text);
    const ByteText body = gbk ? encoding::BodyFromGb18030(rest) : encoding::BodyToEngine(rest);
    Compare(file.string(), title, body, k++ % 4);
  }
}

class SummarizeFastOnCorpus : public ::testing::Test {
 protected:
  void SetUp() override { SUMVELO_NEED_CORPUS(); }
};

TEST_F(SummarizeFastOnCorpus, ChineseNews) { CompareFolder("zh", false); }
TEST_F(SummarizeFastOnCorpus, EnglishNews) { CompareFolder("en", false); }
TEST_F(SummarizeFastOnCorpus, DebianChineseProse) { CompareFolder("debian-zh", false); }
TEST_F(SummarizeFastOnCorpus, GbkFiles) { CompareFolder("gbk", true); }

TEST(SummarizeFastOnBuiltinArticles, EveryLimit) {
  const std::pair<const char*, const samples::Article*> articles[] = {
      {"default article", &samples::DefaultArticle()},
      {"sample two", &samples::SampleTwo()},
      {"sample three", &samples::SampleThree()},
  };
  for (const auto& [name, article] : articles) {
    for (int limit = 0; limit < 4; ++limit) {
      Compare(name, encoding::TitleToEngine(article->headline),
              encoding::BodyToEngine(article->body), limit);
    }
  }
}

// About 24 kB of each long text (whole lines): hundreds of phrases, so the merge has real work.
TEST_F(SummarizeFastOnCorpus, OpeningsOfTheLongTexts) {
  for (const char* name : {"zh_hongloumeng.txt", "zh_xiyouji.txt", "en_moby_dick.txt",
                           "en_tinyshakespeare.txt"}) {
    const std::string text = test::ReadCorpusFile(test::CorpusDir() / "long" / name);
    ASSERT_FALSE(text.empty()) << name;
    const std::size_t cut = text.rfind('\n', 24000);
    const std::string opening = text.substr(0, cut == std::string::npos ? text.size() : cut + 1);
    const std::size_t lineEnd = opening.find('\n');
    Compare(name, encoding::TitleToEngine(opening),
            encoding::BodyToEngine(opening.substr(lineEnd + 1)), 1);
  }
}

}  // namespace
}  // namespace sumvelo
