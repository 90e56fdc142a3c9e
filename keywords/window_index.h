// WindowIndex: the start positions of the starting term text sorted by the windows that open
// there, so that equal windows of every length from kShortestPhrase to kLongestPhrase lie side
// by side, and a pass finds the sequences that occur three times or more by one walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "keywords/discovery_text.h"
#include "keywords/phrase_discovery.h"
#include "state/workspace.h"

namespace sumvelo {

// WindowIndex is built from a DiscoveryText before any cut. Its entries are the positions j
// whose window of kShortestPhrase elements (space-free) occurs three times or more, ordered by
// the elements ranks[j], ranks[j + 1], … of their runs (the space-free elements from j on, at
// most kLongestPhrase), so that the windows that share their first L elements lie side by side
// for every L.
// For every length L, the positions where one sequence of L elements opens a space-free window
// at three or more places are exactly one range of entries lo..hi-1 (three or more of them)
// with Shared(i) >= L for lo < i < hi, and Shared(lo) < L, Shared(hi) < L; every range of three
// or more entries joined by Shared >= L is such a sequence. (Shared is exact where three or
// more windows agree; inside a group of one or two windows it may be smaller.)
class WindowIndex {
 public:
  // Build sorts the positions of `text`, giving the window a turn now and then.
  WindowIndex(const DiscoveryText& text, Workspace& ws);

  std::size_t Size() const { return order_.size(); }
  // Position returns the text position of entry i.
  std::uint32_t Position(std::size_t i) const { return order_[i]; }
  // Shared returns how many leading elements entries i - 1 and i share, as above (0 for i = 0
  // and for i = Size()); between entries that were not neighbours before the entries without a
  // repeated window were dropped, it is the least along the dropped ones.
  int Shared(std::size_t i) const { return i < shared_.size() ? shared_[i] : 0; }

  // ForEachRepeated calls visit(lo, hi) for every range of entries whose windows of `length`
  // elements are one sequence that occurs three or more times in the starting text, in entry
  // order, giving the window a turn now and then.
  template <typename Visit>
  void ForEachRepeated(int length, Workspace& ws, Visit visit) const {
    YieldEvery yield(ws);
    const std::size_t size = order_.size();
    for (std::size_t i = 0; i < size;) {
      if (i % kBlock == 0 && blockReach_[i / kBlock] < length) {
        i += kBlock;
        continue;
      }
      if (reach_[i] < length) {
        ++i;
        continue;
      }
      std::size_t hi = i + 1;
      while (hi < size && shared_[hi] >= length) ++hi;
      visit(i, hi);
      yield.Tick();
      i = hi;
    }
  }

 private:
  static constexpr std::size_t kBlock = 64;

  void Refine(const DiscoveryText& text, std::size_t lo, std::size_t hi, int depth, YieldEvery& yield);

  std::vector<std::uint32_t> order_;
  std::vector<std::uint8_t> shared_;
  // reach_[i]: the longest length for which entry i lies in a range of ForEachRepeated (0 when
  // it lies in none); blockReach_: the longest reach of each kBlock entries.
  std::vector<std::uint8_t> reach_;
  std::vector<std::uint8_t> blockReach_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> scratch_;
};

}  // namespace sumvelo
