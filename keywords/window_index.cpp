#include "keywords/window_index.h"

#include <algorithm>
#include <utility>

namespace sumvelo {
namespace {

// Keys pack kKeyElements elements, kElementBits each, the first one highest: an element's rank
// plus one, and 0 past the end of the run, so a shorter run sorts first.
constexpr int kKeyElements = 3;
constexpr int kElementBits = 17;

}  // namespace

WindowIndex::WindowIndex(const DiscoveryText& text, Workspace& ws) {
  YieldEvery yield(ws);
  const std::size_t size = text.Size();
  // Element t of the window at j, for t < kKeyElements, as a rank; a space (or the end of the
  // text) there means the run ends before it.
  auto element = [&](std::uint32_t j, int t) -> Code {
    const std::size_t at = j + static_cast<std::size_t>(t);
    return at < size ? text.ranks[at] : DiscoveryText::kSpaceRank;
  };
  order_.reserve(static_cast<std::size_t>(
      std::count_if(text.run.begin(), text.run.begin() + static_cast<std::ptrdiff_t>(size),
                    [](std::uint8_t r) { return r >= kShortestPhrase; })));
  for (std::size_t j = 0; j < size; ++j) {
    if (text.run[j] >= kShortestPhrase) order_.push_back(static_cast<std::uint32_t>(j));
  }
  const std::size_t count = order_.size();
  // The first kKeyElements elements, by stable counting sorts from the last element to the
  // first. The counts are taken in text order, where the elements are read one after another.
  {
    std::vector<std::uint32_t> sorted(count);
    const std::size_t symbols = text.symbols.size();
    std::vector<std::uint32_t> starts(symbols * kKeyElements, 0);  // per element place, per rank
    for (std::uint32_t j = 0; j < size; ++j) {
      const std::uint32_t counted = text.run[j] >= kShortestPhrase ? 1 : 0;
      for (int t = 0; t < kKeyElements; ++t) starts[static_cast<std::size_t>(t) * symbols + element(j, t)] += counted;
    }
    for (int t = kKeyElements - 1; t >= 0; --t) {
      std::uint32_t* start = starts.data() + static_cast<std::size_t>(t) * symbols;
      std::uint32_t sum = 0;
      for (std::size_t r = 0; r < symbols; ++r) sum += std::exchange(start[r], sum);
      for (std::uint32_t j : order_) sorted[start[element(j, t)]++] = j;
      order_.swap(sorted);
      yield.Tick();
    }
  }
  shared_.assign(count, 0);
  for (std::size_t i = 1; i < count; ++i) {
    const std::uint32_t a = order_[i - 1], b = order_[i];
    int s = 0;
    while (s < kKeyElements && element(a, s) == element(b, s) && element(b, s) != DiscoveryText::kSpaceRank) ++s;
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

  auto joined = [&](std::size_t i) -> int { return i > 0 && i < count ? shared_[i] : 0; };
  reach_.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const int before = i >= 1 ? std::min(joined(i - 1), joined(i)) : 0;
    const int around = std::min(joined(i), joined(i + 1));
    const int after = std::min(joined(i + 1), joined(i + 2));
    const int reach = std::max({before, around, after});
    reach_[i] = static_cast<std::uint8_t>(reach >= kShortestPhrase ? reach : 0);
  }
  // Only entries with a reach take part in a pass. Dropping the others keeps every range: what
  // the kept entry after a gap shares with the kept one before it is the least along the gap.
  std::size_t kept = 0;
  int along = kLongestPhrase;
  for (std::size_t i = 0; i < count; ++i) {
    along = std::min<int>(along, shared_[i]);
    if (reach_[i] == 0) continue;
    order_[kept] = order_[i];
    shared_[kept] = static_cast<std::uint8_t>(kept == 0 ? 0 : along);
    reach_[kept] = reach_[i];
    ++kept;
    along = kLongestPhrase;
  }
  order_.resize(kept);
  order_.shrink_to_fit();
  shared_.resize(kept);
  shared_.shrink_to_fit();
  reach_.resize(kept);
  reach_.shrink_to_fit();
  blockReach_.assign((kept + kBlock - 1) / kBlock, 0);
  for (std::size_t i = 0; i < kept; ++i) {
    blockReach_[i / kBlock] = std::max(blockReach_[i / kBlock], reach_[i]);
  }
}

// Refine sorts entries lo..hi-1, whose runs agree on their first `depth` elements, by the
// next kKeyElements elements, sets Shared between them, and goes on into every group of three
// or more that still agrees.
void WindowIndex::Refine(const DiscoveryText& text, std::size_t lo, std::size_t hi, int depth,
                         YieldEvery& yield) {
  auto slot = [&](std::uint32_t j, int t) -> std::uint64_t {
    return t < text.run[j] ? text.ranks[j + static_cast<std::size_t>(t)] + 1u : 0u;
  };
  scratch_.clear();
  for (std::size_t i = lo; i < hi; ++i) {
    const std::uint32_t j = order_[i];
    std::uint64_t key = 0;
    for (int k = 0; k < kKeyElements; ++k) key = key << kElementBits | slot(j, depth + k);
    scratch_.emplace_back(key, j);
    yield.Tick();
  }
  std::sort(scratch_.begin(), scratch_.end());
  for (std::size_t i = lo; i < hi; ++i) order_[i] = scratch_[i - lo].second;
  const std::uint64_t element = (std::uint64_t{1} << kElementBits) - 1;
  for (std::size_t i = lo + 1; i < hi; ++i) {
    const std::uint64_t x = scratch_[i - lo - 1].first, y = scratch_[i - lo].first;
    int s = 0;
    for (int k = kKeyElements - 1; k >= 0 && s == kKeyElements - 1 - k; --k) {
      const std::uint64_t a = x >> (k * kElementBits) & element;
      if (a != 0 && a == (y >> (k * kElementBits) & element)) ++s;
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
