#include "keywords/window_index.h"

#include <algorithm>
#include <utility>

namespace sumvelo {
namespace {

// Keys pack the ranks of kKeyElements elements, kRankBits each, the first one highest; a rank
// of 0 stands for an element past the end of the run, so a shorter run sorts first.
constexpr int kKeyElements = 3;
constexpr int kRankBits = 17;

}  // namespace

WindowIndex::WindowIndex(const DiscoveryText& text, Workspace& ws) {
  YieldEvery yield(ws);
  const std::size_t size = text.Size();
  // Ranks: the codes present, numbered from 1 in code order.
  rank_.assign(std::size_t{1} << 16, 0);
  for (Code c : text.codes) rank_[c] = 1;
  std::uint32_t ranks = 0;
  for (std::uint32_t& r : rank_) r = r != 0 ? ++ranks : 0;
  auto slot = [&](std::uint32_t j, int t) -> std::uint32_t {
    return t < text.run[j] ? rank_[text.codes[j + static_cast<std::size_t>(t)]] : 0;
  };

  for (std::size_t j = 0; j < size; ++j) {
    if (text.run[j] >= kShortestPhrase) order_.push_back(static_cast<std::uint32_t>(j));
  }
  const std::size_t count = order_.size();
  // The first kKeyElements elements, by stable counting sorts from the last element to the first.
  {
    std::vector<std::uint32_t> sorted(count);
    std::vector<std::uint32_t> start(ranks + 2);
    for (int t = kKeyElements - 1; t >= 0; --t) {
      std::fill(start.begin(), start.end(), 0);
      for (std::uint32_t j : order_) ++start[slot(j, t) + 1];
      for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
      for (std::uint32_t j : order_) sorted[start[slot(j, t)]++] = j;
      order_.swap(sorted);
    }
  }
  shared_.assign(count, 0);
  for (std::size_t i = 1; i < count; ++i) {
    int s = 0;
    while (s < kKeyElements && slot(order_[i - 1], s) == slot(order_[i], s) && slot(order_[i], s) != 0) ++s;
    shared_[i] = static_cast<std::uint8_t>(s);
  }
  // Groups of three or more that agree on all kKeyElements elements are sorted further.
  for (std::size_t lo = 0; lo < count;) {
    std::size_t hi = lo + 1;
    while (hi < count && shared_[hi] >= kKeyElements) ++hi;
    if (hi - lo >= kMinRepeats && kKeyElements < kLongestPhrase) Refine(text, lo, hi, kKeyElements, yield);
    lo = hi;
  }
  scratch_ = {};
  rank_ = {};

  auto joined = [&](std::size_t i) -> int { return i > 0 && i < count ? shared_[i] : 0; };
  reach_.assign(count, 0);
  blockReach_.assign((count + kBlock - 1) / kBlock, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const int before = i >= 1 ? std::min(joined(i - 1), joined(i)) : 0;
    const int around = std::min(joined(i), joined(i + 1));
    const int after = std::min(joined(i + 1), joined(i + 2));
    const int reach = std::max({before, around, after});
    reach_[i] = static_cast<std::uint8_t>(reach >= kShortestPhrase ? reach : 0);
    blockReach_[i / kBlock] = std::max(blockReach_[i / kBlock], reach_[i]);
  }
}

// Refine sorts entries lo..hi-1, whose runs agree on their first `depth` elements, by the
// next kKeyElements elements, sets Shared between them, and goes on into every group of three
// or more that still agrees.
void WindowIndex::Refine(const DiscoveryText& text, std::size_t lo, std::size_t hi, int depth,
                         YieldEvery& yield) {
  auto slot = [&](std::uint32_t j, int t) -> std::uint64_t {
    return t < text.run[j] ? rank_[text.codes[j + static_cast<std::size_t>(t)]] : 0;
  };
  scratch_.clear();
  for (std::size_t i = lo; i < hi; ++i) {
    const std::uint32_t j = order_[i];
    std::uint64_t key = 0;
    for (int k = 0; k < kKeyElements; ++k) key = key << kRankBits | slot(j, depth + k);
    scratch_.emplace_back(key, j);
    yield.Tick();
  }
  std::sort(scratch_.begin(), scratch_.end());
  for (std::size_t i = lo; i < hi; ++i) order_[i] = scratch_[i - lo].second;
  const std::uint64_t element = (std::uint64_t{1} << kRankBits) - 1;
  for (std::size_t i = lo + 1; i < hi; ++i) {
    const std::uint64_t x = scratch_[i - lo - 1].first, y = scratch_[i - lo].first;
    int s = 0;
    for (int k = kKeyElements - 1; k >= 0 && s == kKeyElements - 1 - k; --k) {
      const std::uint64_t a = x >> (k * kRankBits) & element;
      if (a != 0 && a == (y >> (k * kRankBits) & element)) ++s;
    }
    shared_[i] = static_cast<std::uint8_t>(std::min(depth + s, kLongestPhrase));
  }
  const int next = depth + kKeyElements;
  if (next >= kLongestPhrase) return;
  for (std::size_t a = lo; a < hi;) {
    std::size_t b = a + 1;
    while (b < hi && shared_[b] >= next) ++b;
    if (b - a >= kMinRepeats) Refine(text, a, b, next, yield);
    a = b;
  }
}

}  // namespace sumvelo
