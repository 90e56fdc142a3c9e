// The fast phrase discovery: the passes over a DiscoveryText, counting the members of each
// range of equal windows of the WindowIndex and marking cuts instead of rewriting the text.
#include "keywords/phrase_discovery.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "keywords/discovery_text.h"
#include "keywords/keyword_ranking.h"
#include "keywords/phrase_filter.h"
#include "keywords/phrase_merge.h"
#include "keywords/window_index.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

struct AcceptedPhrase {
  std::uint32_t start;   // its first occurrence among the candidates
  int count;
  std::uint32_t lo, hi;  // its range of entries in the WindowIndex
};

// AcceptPhrases returns the sequences that one pass of the given length accepts, in the order
// of their first occurrence. The candidates are the space-free windows that do not reach the
// last element of the text as it stands (that element is the starting text's last one when it
// is kept; when it was cut, the text ends in a space). A sequence's count is the number of its
// occurrences among all candidates but the last one, which is the count the literal pass arrives
// at for the sequence's first occurrence, and the only one at which it can be accepted. Only
// the sequences that occur three times in the starting text are counted: cuts only take
// occurrences away.
std::vector<AcceptedPhrase> AcceptPhrases(const DiscoveryText& text, const WindowIndex& index,
                                          int length, Workspace& ws) {
  const auto size = text.Size();
  const auto len = static_cast<std::size_t>(length);
  if (size <= len) return {};
  std::size_t last = size - len;  // one past the last start position that is examined
  while (last > 0 && text.run[last - 1] < length) --last;
  if (last == 0) return {};
  --last;  // the last candidate: it is never counted, and a sequence it opens has count 0
  std::vector<AcceptedPhrase> accepted;
  index.ForEachRepeated(length, ws, [&](std::size_t lo, std::size_t hi) {
    int count = 0;
    std::uint32_t start = 0xFFFFFFFF;
    for (std::size_t i = lo; i < hi; ++i) {
      const std::uint32_t j = index.Position(i);
      if (j >= last || text.run[j] < length) continue;
      ++count;
      start = std::min(start, j);
    }
    if (count >= kMinRepeats) {
      accepted.push_back({start, count, static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi)});
    }
  });
  // By start, through keys that pack the start above the place in `accepted` (starts differ).
  std::vector<std::uint64_t> keys(accepted.size());
  for (std::size_t k = 0; k < accepted.size(); ++k) keys[k] = std::uint64_t{accepted[k].start} << 32 | k;
  std::sort(keys.begin(), keys.end());
  std::vector<AcceptedPhrase> byStart(accepted.size());
  for (std::size_t k = 0; k < keys.size(); ++k) byStart[k] = accepted[keys[k] & 0xFFFFFFFFu];
  return byStart;
}

// OverlapsItself returns whether two occurrences of the `length` elements at `start` can
// overlap: whether some proper prefix of them equals the suffix as long.
bool OverlapsItself(const DiscoveryText& text, std::size_t start, std::size_t length) {
  const Code* w = text.ranks.data() + start;
  for (std::size_t shift = 1; shift < length; ++shift) {
    if (std::equal(w + shift, w + length, w)) return true;
  }
  return false;
}

// CutPhrases cuts what replacing every occurrence of each accepted phrase by one space, in
// acceptance order and each on the result of the ones before, cuts. A phrase holds no space, so
// its occurrences in the rewritten text are exactly its windows that are space-free and overlap
// nothing cut before; taking them left to right per phrase, in acceptance order, is what the
// successive replacements do (in any order, for a phrase that cannot overlap itself). Every start position counts here, the last one included, and
// every one of them lies in the phrase's range of entries.
void CutPhrases(DiscoveryText& text, const WindowIndex& index, int length,
                const std::vector<AcceptedPhrase>& accepted) {
  const auto len = static_cast<std::size_t>(length);
  std::vector<std::uint32_t> starts;
  for (const AcceptedPhrase& a : accepted) {
    // Where the phrase cannot overlap itself, the order of its occurrences does not matter.
    if (!OverlapsItself(text, a.start, len)) {
      for (std::size_t i = a.lo; i < a.hi; ++i) {
        const std::uint32_t j = index.Position(i);
        if (text.run[j] >= length) text.Cut(j, len);  // else it overlaps a cut made before it
      }
      continue;
    }
    starts.clear();
    for (std::size_t i = a.lo; i < a.hi; ++i) starts.push_back(index.Position(i));
    std::sort(starts.begin(), starts.end());
    for (std::uint32_t j : starts) {
      if (text.run[j] >= length) text.Cut(j, len);
    }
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
  ByteText().swap(ws.workingText);  // the elements hold it; it is written again at the end
  std::int32_t lastPassStartCount = 0;
  // The accepted phrases, held compactly until the text is released: their bytes one after
  // another and, per phrase, where its bytes end and its count.
  ByteText phraseBytes;
  // (In blocks: grown a block at a time, it needs no room of twice its size, which the heap,
  // full of the index by then, may only have at its end.)
  std::deque<std::pair<std::size_t, int>> phrases;
  {
    const WindowIndex index(text, ws);
    text.ReadyToCut();
    for (int p = 1; p <= kPhrasePasses; ++p) {
      const int length = kLongestPhrase + 1 - p;
      if (p == kPhrasePasses) {
        lastPassStartCount =
            static_cast<std::int32_t>(text.currentSize > 2 ? text.currentSize - 2 : 0);
      }
      const std::vector<AcceptedPhrase> accepted = AcceptPhrases(text, index, length, ws);
      if (!accepted.empty()) {
        for (const AcceptedPhrase& a : accepted) {
          for (int k = 0; k < length; ++k) AppendElement(phraseBytes, text.CodeAt(a.start + static_cast<std::size_t>(k)));
          phrases.emplace_back(phraseBytes.size(), a.count);
        }
        CutPhrases(text, index, length, accepted);
      }
      ws.controls.WriteControlText(Control::标签2, PassProgress(p));
      ws.YieldToWindow();
    }
  }
  text.run = {};  // only the elements and the cuts are needed from here on
  ws.workingText = text.Text();
  if (ws.keepCharSequence) ws.charSequence = text.CharSequence();
  text = DiscoveryText();
  PhraseRows rows;
  rows.terms.reserve(phrases.size());
  rows.weights.reserve(phrases.size());
  std::size_t from = 0;
  for (const auto& [end, count] : phrases) {
    rows.terms.push_back(phraseBytes.substr(from, end - from));
    rows.weights.push_back(NumberToText(count));
    from = end;
  }
  ByteText().swap(phraseBytes);
  phrases = {};
  // The rows are merged and filtered before they go into the table, which then takes only
  // those that are left.
  MergeContainedPhrases(rows, ws);
  FilterPhrases(rows);
  ws.YieldToWindow();
  for (std::size_t r = 0; r < rows.terms.size(); ++r) {
    table.AppendRow(std::move(rows.terms[r]));
    table.SetCell(table.RowCount() - 1, kWeightColumn, std::move(rows.weights[r]));
  }
  rows = PhraseRows();
  RankAndShowKeywords(ws, lastPassStartCount);
}

}  // namespace sumvelo
