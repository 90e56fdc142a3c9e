// The fast phrase discovery: the passes over a DiscoveryText, counting hashed windows within the
// repeat bounds and marking cuts instead of rewriting the text.
#include "keywords/phrase_discovery.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "keywords/discovery_text.h"
#include "keywords/keyword_ranking.h"
#include "keywords/phrase_filter.h"
#include "keywords/phrase_merge.h"
#include "keywords/repeat_bounds.h"
#include "keywords/sequence_table.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

struct AcceptedPhrase {
  std::size_t start;  // its first occurrence among the candidates
  int count;
};

// AcceptPhrases returns the sequences that one pass of the given length accepts, in the order
// of their first occurrence. The candidates are the space-free windows that do not reach the
// last element of the text as it stands (that element is the starting text's last one when it
// is kept; when it was cut, the text ends in a space). A sequence's count is the number of its
// occurrences among all candidates but the last one, which is the count the literal pass arrives
// at for the sequence's first occurrence, and the only one at which it can be accepted. Windows
// longer than their bound are not counted: they cannot reach three.
std::vector<AcceptedPhrase> AcceptPhrases(const DiscoveryText& text, int length, Workspace& ws) {
  const auto size = text.Size();
  const auto len = static_cast<std::size_t>(length);
  if (size <= len) return {};
  std::size_t last = size - len;  // one past the last start position that is examined
  while (last > 0 && text.run[last - 1] < length) --last;
  if (last == 0) return {};
  --last;  // the last candidate: it is never counted, and a sequence it opens has count 0
  SequenceTable table(text.codes, length);
  std::vector<AcceptedPhrase> groups;  // per group: its first position and its count
  ForEachRepeatable(text, length, last, ws, [&](std::uint32_t j) {
    const std::uint32_t g = table.FindOrAdd(j, WindowHash(&text.codes[j], length));
    if (g == groups.size()) groups.push_back({j, 0});
    groups[g].start = std::min<std::size_t>(groups[g].start, j);
    ++groups[g].count;
  });
  std::vector<AcceptedPhrase> accepted;
  for (const AcceptedPhrase& g : groups) {
    if (g.count >= kMinRepeats) accepted.push_back(g);
  }
  std::sort(accepted.begin(), accepted.end(),
            [](const AcceptedPhrase& x, const AcceptedPhrase& y) { return x.start < y.start; });
  return accepted;
}

// CutPhrases cuts what replacing every occurrence of each accepted phrase by one space, in
// acceptance order and each on the result of the ones before, cuts. A phrase holds no space, so
// its occurrences in the rewritten text are exactly its windows that are space-free and overlap
// nothing cut before; taking them left to right per phrase, in acceptance order, is what the
// successive replacements do. Every start position counts here, the last one included.
void CutPhrases(DiscoveryText& text, int length, const std::vector<AcceptedPhrase>& accepted,
                Workspace& ws) {
  const auto len = static_cast<std::size_t>(length);
  SequenceTable phrases(text.codes, length);
  for (const AcceptedPhrase& a : accepted) {
    phrases.FindOrAdd(a.start, WindowHash(&text.codes[a.start], length));
  }
  // Every occurrence of every phrase, by phrase (acceptance order) and then by position.
  std::vector<std::uint32_t> perPhrase(accepted.size() + 1, 0);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;  // (phrase, start)
  ForEachRepeatable(text, length, text.Size() - len + 1, ws, [&](std::uint32_t j) {
    const std::uint32_t k = phrases.Find(j, WindowHash(&text.codes[j], length));
    if (k == SequenceTable::kNone) return;
    found.emplace_back(k, j);
    ++perPhrase[k + 1];
  });
  for (std::size_t k = 1; k < perPhrase.size(); ++k) perPhrase[k] += perPhrase[k - 1];
  std::vector<std::uint32_t> starts(found.size());
  std::vector<std::uint32_t> next(perPhrase.begin(), perPhrase.end() - 1);
  for (const auto& [k, j] : found) starts[next[k]++] = j;
  for (std::size_t k = 0; k + 1 < perPhrase.size(); ++k) {
    std::sort(starts.begin() + perPhrase[k], starts.begin() + perPhrase[k + 1]);
  }
  for (std::uint32_t j : starts) {
    if (text.run[j] >= length) text.Cut(j, len);  // else it overlaps a cut made before it
  }
}

}  // namespace

ByteText PassProgress(int pass) {
  return ConcatTexts(
      {NumberToText(FloorToInteger(static_cast<double>(pass) / kPhrasePasses * 100)), "%"});
}

void DiscoverPhrases(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  table.DeleteAllRows();
  ws.charSequence = TextArray();  // cut from the final text if asked; its memory is better used here
  DiscoveryText text;
  text.Start(ws.workingText);
  FindRepeatBounds(text, ws);
  std::int32_t lastPassStartCount = 0;
  bool anyCut = false;
  for (int p = 1; p <= kPhrasePasses; ++p) {
    const int length = kLongestPhrase + 1 - p;
    if (p == kPhrasePasses) {
      lastPassStartCount =
          static_cast<std::int32_t>(text.currentSize > 2 ? text.currentSize - 2 : 0);
    }
    const std::vector<AcceptedPhrase> accepted = AcceptPhrases(text, length, ws);
    if (!accepted.empty()) {
      for (const AcceptedPhrase& a : accepted) {
        table.AppendRow(TextOfCodes(text.codes.data() + a.start, static_cast<std::size_t>(length)));
        table.SetCell(table.RowCount() - 1, kWeightColumn, NumberToText(a.count));
      }
      CutPhrases(text, length, accepted, ws);
      anyCut = true;
    }
    ws.controls.WriteControlText(Control::标签2, PassProgress(p));
    ws.YieldToWindow();
  }
  text.run = {};  // only the elements and the cuts are needed from here on
  text.bound = {};
  text.byBound = {};
  if (anyCut) ws.workingText = text.Text();
  if (ws.keepCharSequence) ws.charSequence = text.CharSequence();
  text = DiscoveryText();
  MergeContainedPhrases(ws);
  FilterPhrases(ws);
  RankAndShowKeywords(ws, lastPassStartCount);
}

}  // namespace sumvelo
