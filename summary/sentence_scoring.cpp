#include "summary/sentence_scoring.h"

#include <array>
#include <cmath>
#include <optional>

#include "summary/pattern_set.h"
#include "text/byte_scan.h"
#include "text/gbk_literal.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

constexpr int kScoringKeywords = 6;
constexpr int kOpeningBytes = 4;
constexpr double kQuestionMarkDivisor = 5;

constexpr ScoreCue kOpeningCues[] = {
    {"一", 3}, {"二", 3}, {"三", 3}, {"四", 3}, {"五", 3}, {"六", 3},
    {"七", 3}, {"八", 3}, {"九", 3}, {"十", 3}, {"、", 3}, {"：", 2},
};

constexpr ScoreCue kQuestionCues[] = {
    {"是否", 2},
    {"如何", 2},
    {"会不会", 2},
};

struct GbkCue {
  ByteView text;
  double divisor;
};

// The cue texts of a list one after the other in GBK, and the cues as views of them, worked
// out at compile time.
template <const auto& kCues>
consteval std::size_t CueBytes() {
  std::size_t n = 0;
  for (const ScoreCue& c : kCues) n += GbkSize(c.text);
  return n;
}

template <const auto& kCues>
consteval std::array<char, CueBytes<kCues>()> PackCueBytes() {
  std::array<char, CueBytes<kCues>()> out{};
  std::size_t at = 0;
  for (const ScoreCue& c : kCues) gbk_literal_detail::Convert(c.text, [&](char b) { out[at++] = b; });
  return out;
}

template <const auto& kCues>
inline constexpr auto kCueBytes = PackCueBytes<kCues>();

template <const auto& kCues>
consteval std::array<GbkCue, std::size(kCues)> CueViews() {
  std::array<GbkCue, std::size(kCues)> out{};
  std::size_t at = 0;
  for (std::size_t k = 0; k < out.size(); ++k) {
    const std::size_t n = GbkSize(kCues[k].text);
    out[k] = {ByteView(kCueBytes<kCues>.data() + at, n), kCues[k].divisor};
    at += n;
  }
  return out;
}

template <const auto& kCues>
inline constexpr auto kGbkCues = CueViews<kCues>();

// AllHigh is true when every byte of every cue is 0x80 or more: then no cue is found in a text
// without such a byte (ignoring case changes only 'A'..'Z'), and the search can be skipped.
constexpr bool AllHigh(std::span<const GbkCue> cues) {
  for (const GbkCue& c : cues) {
    for (char b : c.text) {
      if (static_cast<unsigned char>(b) < 0x80) return false;
    }
  }
  return true;
}

void DivideScore(WorkTable& table, int row, double divisor) {
  table.SetCell(row, kScoreColumn, NumberToText(TextToNumber(table.CellView(row, kScoreColumn)) / divisor));
}

}  // namespace

std::span<const ScoreCue> OpeningCues() { return kOpeningCues; }
std::span<const ScoreCue> QuestionCues() { return kQuestionCues; }

void ScoreSentences(Workspace& ws) {
  const auto& opening = kGbkCues<kOpeningCues>;
  const auto& questions = kGbkCues<kQuestionCues>;
  constexpr ByteView kQuestionMark = kGbk<"？">;
  constexpr bool cuesAllHigh = AllHigh(kGbkCues<kOpeningCues>) && AllHigh(kGbkCues<kQuestionCues>);
  WorkTable& sentences = ws.sentenceTable;
  const WorkTable& keywords = ws.keywordTable;
  const int n = sentences.RowCount();

  // The sentence cells are read in place: only score cells change below. Each sentence is
  // walked once for the keywords and, unless no cue can be in it, the question cues.
  // The finders with cues are built only when some sentence may hold a cue: an English text
  // needs neither.
  std::vector<bool> mayHoldCues(static_cast<std::size_t>(n));
  bool anyMayHoldCues = false;
  for (int i = 0; i < n; ++i) {
    const ByteView sentence = sentences.CellView(i, 0);
    mayHoldCues[static_cast<std::size_t>(i)] = !cuesAllHigh || FirstNonAscii(sentence) < sentence.size();
    anyMayHoldCues = anyMayHoldCues || mayHoldCues[static_cast<std::size_t>(i)];
  }
  std::vector<ByteView> patterns;
  patterns.reserve(kScoringKeywords + (anyMayHoldCues ? questions.size() : 0));
  for (int j = 0; j < kScoringKeywords; ++j) patterns.push_back(keywords.CellView(j, 0));
  // Each keyword's weight read once; the keyword table does not change here.
  double weights[kScoringKeywords];
  for (int j = 0; j < kScoringKeywords; ++j) weights[j] = TextToNumber(keywords.CellView(j, kWeightColumn));
  const PatternSet keywordFinder(patterns);
  if (anyMayHoldCues) {
    for (const GbkCue& cue : questions) patterns.push_back(cue.text);
  }
  const std::optional<PatternSet> finder =
      anyMayHoldCues ? std::optional<PatternSet>(std::in_place, std::move(patterns)) : std::nullopt;
  const std::size_t cues = questions.size();
  std::vector<bool> found, questionFound(static_cast<std::size_t>(n) * cues);
  for (int i = 0; i < n; ++i) {
    const ByteView sentence = sentences.CellView(i, 0);
    if (mayHoldCues[static_cast<std::size_t>(i)]) {
      finder->Find(sentence, found);
    } else if (cuesAllHigh) {
      keywordFinder.FindInAscii(sentence, found);  // no cue can be in it: it holds no byte of 0x80 or more
    } else {
      keywordFinder.Find(sentence, found);
    }
    found.resize(kScoringKeywords + cues, false);
    // Each keyword found adds its weight to the score read back from the cell's text. A whole
    // number of up to 13 digits reads back as itself, so such a sum is carried to the next
    // keyword as it is, and written only when it is not one or after the last keyword.
    double sum = 0;
    bool carried = false;  // `sum` is the score, not yet written
    for (int j = 0; j < kScoringKeywords; ++j) {
      if (!found[static_cast<std::size_t>(j)]) continue;
      sum = (carried ? sum : TextToNumber(sentences.CellView(i, kScoreColumn))) + weights[j];
      carried = std::fabs(sum) < 1e13 && sum == std::floor(sum);
      if (!carried) sentences.SetCell(i, kScoreColumn, NumberToText(sum));
    }
    if (carried) sentences.SetCell(i, kScoreColumn, NumberToText(sum));
    for (std::size_t q = 0; q < cues; ++q) {
      questionFound[static_cast<std::size_t>(i) * cues + q] = found[kScoringKeywords + q];
    }
  }

  if (!anyMayHoldCues) return;  // no sentence can open with a cue, hold a question cue or end in "？"
  std::vector<ByteView> openingTexts;
  for (const GbkCue& cue : opening) openingTexts.push_back(cue.text);
  const PatternSet openingFinder(std::move(openingTexts));
  std::vector<bool> openingFound;
  for (int i = 0; i < n; ++i) {
    const ByteView sentence = sentences.CellView(i, 0);
    const ByteView open = sentence.substr(0, kOpeningBytes);  // LeftBytes
    if (!mayHoldCues[static_cast<std::size_t>(i)]) continue;  // an English sentence: no cue
    openingFinder.Find(open, openingFound);
    for (std::size_t c = 0; c < opening.size(); ++c) {
      if (openingFound[c]) DivideScore(sentences, i, opening[c].divisor);
    }
    for (std::size_t q = 0; q < cues; ++q) {
      if (questionFound[static_cast<std::size_t>(i) * cues + q]) DivideScore(sentences, i, questions[q].divisor);
    }
    if (sentence.ends_with(kQuestionMark)) {  // RightBytes(sentence, 2) is "？"
      DivideScore(sentences, i, kQuestionMarkDivisor);
    }
  }
}

}  // namespace sumvelo
