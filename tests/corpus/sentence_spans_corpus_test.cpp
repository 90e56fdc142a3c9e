// Sentence spans on real texts: every article of the corpus (zh/, en/, debian-zh/, gbk/) and the
// built-in articles, summarized as the command line hands them over. Every sentence's span, cut
// from the caller's text in code points, must hold the sentence's characters in order (all but
// the few a run writes in), start and end on one of them, and hold little else besides the
// bracketed remarks and connectives the run dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "encoding/gb18030.h"
#include "run/sentence_spans.h"
#include "run/summarize.h"
#include "tests/run/run_sentences.h"
#include "samples/builtin_texts.h"
#include "tests/bytes.h"
#include "tests/corpus_location.h"

namespace sumvelo {
namespace {

namespace fs = std::filesystem;

// Decode splits well-formed UTF-8 into code points.
std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) out += test::Utf8Of(c);
  return out;
}

// Stands tells whether sentence character s may come from body character b: the same, or the
// punctuation a run writes in its place.
bool Stands(char32_t s, char32_t b) {
  if (s == b) return true;
  switch (s) {
    case U'，': return b == U',' || b == U'：';
    case U'。': return b == U'，' || b == U'.';
    case U'.': return b == U',';
    case U',': return b == U':';
    default: return false;
  }
}

// Common returns the length of the longest common subsequence of sentence s and stretch b
// (characters paired by Stands).
std::size_t Common(const std::u32string& s, std::u32string_view b) {
  std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
  for (char32_t c : s) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      next[j + 1] = Stands(c, b[j]) ? row[j] + 1 : std::max(row[j + 1], next[j]);
    }
    std::swap(row, next);
  }
  return row[b.size()];
}

std::size_t Count(std::u32string_view text, std::u32string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::u32string_view::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

// Bracketed counts the characters of the bracket pairs in `text` (brackets included), as trimming
// would remove them: from an opening bracket to the first closing one after it.
std::size_t Bracketed(std::u32string_view text) {
  std::size_t n = 0;
  for (const auto& [open, close] : {std::pair(U'（', U'）'), std::pair(U'(', U')')}) {
    for (std::size_t at = text.find(open); at != std::u32string_view::npos;) {
      const std::size_t end = text.find(close, at);
      if (end == std::u32string_view::npos) break;
      n += end - at + 1;
      at = text.find(open, end);
    }
  }
  return n;
}

// Unbracketed returns `text` without its bracket pairs, each from an opening bracket to the
// first closing one after it.
std::u32string Unbracketed(std::u32string_view text) {
  std::u32string out(text);
  for (const auto& [open, close] : {std::pair(U'（', U'）'), std::pair(U'(', U')')}) {
    for (std::size_t at = out.find(open); at != std::u32string::npos; at = out.find(open, at)) {
      const std::size_t end = out.find(close, at);
      if (end == std::u32string::npos) break;
      out.erase(at, end - at + 1);
    }
  }
  return out;
}

struct Totals {
  std::vector<std::string> misses;  // sentences without a span, or whose span is off
  std::size_t sentences = 0;
  std::size_t sentenceChars = 0;
  std::size_t spanChars = 0;
};

// Check summarizes one body and checks the span of every sentence. `original` is the body as the
// caller gives it (UTF-8, or GB18030 with gbk), `body` the engine's bytes made from it.
void Check(const std::string& name, const std::string& original, bool gbk, Totals& totals) {
  const ByteText body =
      gbk ? encoding::BodyFromGb18030(original) : encoding::BodyToEngine(original);
  const WorkTable table = test::RunSentences(body);
  const auto spans = ToCallerSpans(body, original, SentenceSpans(body, table));
  const std::u32string text = Decode(gbk ? encoding::Gb18030ToUtf8(original) : original);

  long long lastEnd = -1;
  std::vector<std::pair<long long, CodePointSpan>> bySeq;
  for (int r = 0; r < table.RowCount(); ++r) {
    const std::u32string s = Decode(encoding::Gb18030ToUtf8(table.CellView(r, 0)));
    const auto& span = spans[static_cast<std::size_t>(r)];
    const std::string where = name + " row " + std::to_string(r) + " (" +
                              encoding::Gb18030ToUtf8(table.CellView(r, 0)) + ")";
    if (s.empty()) {
      EXPECT_FALSE(span.has_value()) << where;
      continue;
    }
    // A sentence that is only the stop written in for a line break (after a remark that trimming
    // removed) holds nothing of the body.
    if (s == U"。" && !span) continue;
    ++totals.sentences;
    totals.sentenceChars += s.size();
    if (!span) {
      totals.misses.push_back(where + ": no span");
      continue;
    }
    ASSERT_LE(0, span->start) << where;
    ASSERT_LT(span->start, span->end) << where;
    ASSERT_LE(span->end, static_cast<long long>(text.size())) << where;
    bySeq.emplace_back(std::stoll(table.GetCell(r, 2)), *span);

    const std::u32string_view stretch(text.data() + span->start,
                                      static_cast<std::size_t>(span->end - span->start));
    totals.spanChars += stretch.size();
    const std::size_t common = Common(s, stretch);
    // What a run writes in without a counterpart: a stop for a line break, "is" of "'s ", the
    // two spaces and "no" of "'t ", the space before " said.".
    const std::size_t written = 1 + 2 * Count(s, U" is ") + 4 * Count(s, U"  not ") +
                                Count(s, U" said.");
    // Both ends are characters of the sentence: without either, less of it is held (bracket
    // pairs taken out first, as trimming does, so that a character in them does not count).
    const std::size_t held = Common(s, Unbracketed(stretch));
    // Besides the sentence, only what the run dropped: remarks, a connective, the space of ". ",
    // the apostrophe of a contraction.
    const std::size_t dropped = Bracketed(stretch) + 5 * Count(stretch, U"与此同时，") +
                                Count(stretch, U". ") + Count(stretch, U"'") + 2;
    std::string off;
    if (common + written < s.size()) off += " does not hold the sentence;";
    if (Common(s, Unbracketed(stretch.substr(1))) >= held ||
        Common(s, Unbracketed(stretch.substr(0, stretch.size() - 1))) >= held) {
      off += " is not the smallest;";
    }
    if (stretch.size() - common > dropped) off += " holds too much else;";
    if (!off.empty()) totals.misses.push_back(where + ": span " + Encode(stretch) + off);
    // Nothing of a line break is inside a span.
    EXPECT_EQ(stretch.find_first_of(U"\r\n"), std::u32string_view::npos) << where;

  }
  std::sort(bySeq.begin(), bySeq.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [seq, span] : bySeq) {
    EXPECT_LE(lastEnd, span.start) << name << ": span of sentence " << seq << " overlaps";
    lastEnd = span.end;
  }
}

// CheckFolder checks every text of a folder and fails when more than `missesPerMille` of a
// thousand sentences have no span or one that is off, listing them.
void CheckFolder(const char* folder, bool gbk, std::size_t missesPerMille) {
  SUMVELO_NEED_CORPUS();
  const std::vector<fs::path> files = test::CorpusTexts(folder);
  ASSERT_FALSE(files.empty()) << "no texts in " << (test::CorpusDir() / folder);
  Totals totals;
  for (const fs::path& file : files) {
    const std::string whole = test::ReadCorpusFile(file);
    const std::size_t lineEnd = whole.find('\n');
    Check(file.string(), lineEnd == std::string::npos ? "" : whole.substr(lineEnd + 1), gbk,
          totals);
  }
  std::printf("%s: %zu files, %zu sentences, %zu characters in sentences, %zu in their spans, "
              "%zu sentences without a span or with one that is off\n",
              folder, files.size(), totals.sentences, totals.sentenceChars, totals.spanChars,
              totals.misses.size());
  if (totals.misses.size() * 1000 > totals.sentences * missesPerMille) {
    std::string list;
    for (const std::string& miss : totals.misses) list += "  " + miss + "\n";
    ADD_FAILURE() << totals.misses.size() << " of " << totals.sentences << " sentences:\n" << list;
  }
}

TEST(SentenceSpansOnCorpus, ChineseNews) { CheckFolder("zh", false, 0); }
TEST(SentenceSpansOnCorpus, EnglishNews) { CheckFolder("en", false, 0); }
// Documentation: every space ends a Chinese sentence, so commands and file names leave many short
// fragments ("GUI工具", "“~i”") that stand in several lines alike, and a few of them are placed on
// a neighbour's words or on none.
TEST(SentenceSpansOnCorpus, DebianChineseProse) { CheckFolder("debian-zh", false, 1); }
TEST(SentenceSpansOnCorpus, GbkFiles) { CheckFolder("gbk", true, 0); }

TEST(SentenceSpansOnCorpus, BuiltinArticles) {
  Totals totals;
  for (const auto* article :
       {&samples::DefaultArticle(), &samples::SampleTwo(), &samples::SampleThree()}) {
    Check(std::string(article->headline), std::string(article->body), false, totals);
  }
  EXPECT_GT(totals.sentences, 0u);
  for (const std::string& miss : totals.misses) ADD_FAILURE() << miss;
}

}  // namespace
}  // namespace sumvelo
