#include "keywords/window_index.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace sumvelo {
namespace {

// Keys pack kKeyElements elements, kElementBits each, the first one highest: an element's rank
// plus one, and 0 past the end of the run, so a shorter run sorts first.
constexpr int kKeyElements = 3;
constexpr int kElementBits = 17;

// KeyElement returns element t (t < kKeyElements) of the run at j, which holds kShortestPhrase
// elements or more: its rank, or the space's past the end of the run.
template <int t>
Code KeyElement(const Code* ranks, const std::uint8_t* run, std::uint32_t j) {
  if constexpr (t < kShortestPhrase) {
    return ranks[j + t];
  } else {
    return t < run[j] ? ranks[j + t] : DiscoveryText::kSpaceRank;
  }
}

}  // namespace

WindowIndex::WindowIndex(const DiscoveryText& text, Workspace& ws) {
  static_assert(kKeyElements == 3 && kShortestPhrase == 2);
  YieldEvery yield(ws);
  const std::size_t size = text.Size();
  const Code* ranks = text.ranks.data();
  const std::uint8_t* run = text.run.data();
  std::size_t count = 0;
  for (std::size_t j = 0; j < size; ++j) count += run[j] >= kShortestPhrase ? 1 : 0;
  // The first kKeyElements elements, by stable counting sorts from the last element to the
  // first. The counts are taken in text order, where the elements are read one after another,
  // while the entries are listed.
  order_.resize(count);
  {
    // Listed into `listed`, sorted into order_ and back, and at last into order_ again.
    const auto listed = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    const std::size_t symbols = text.symbols.size();
    std::vector<std::uint32_t> starts(symbols * kKeyElements, 0);  // per element place, per rank
    std::uint32_t* const first = starts.data();
    std::uint32_t* const second = first + symbols;
    std::uint32_t* const third = second + symbols;
    std::uint32_t* entry = listed.get();
    for (std::uint32_t j = 0; j < size; ++j) {
      if (run[j] < kShortestPhrase) continue;
      *entry++ = j;
      ++first[KeyElement<0>(ranks, run, j)];
      ++second[KeyElement<1>(ranks, run, j)];
      ++third[KeyElement<2>(ranks, run, j)];
    }
    for (std::uint32_t* start : {first, second, third}) {
      std::uint32_t sum = 0;
      for (std::size_t r = 0; r < symbols; ++r) sum += std::exchange(start[r], sum);
    }
    auto scatter = [&](const std::uint32_t* from, std::uint32_t* to, std::uint32_t* start,
                       auto element) {
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t j = from[i];
        to[start[element(j)]++] = j;
      }
      yield.Tick();
    };
    scatter(listed.get(), order_.data(), third,
            [&](std::uint32_t j) { return KeyElement<2>(ranks, run, j); });
    scatter(order_.data(), listed.get(), second,
            [&](std::uint32_t j) { return KeyElement<1>(ranks, run, j); });
    scatter(listed.get(), order_.data(), first,
            [&](std::uint32_t j) { return KeyElement<0>(ranks, run, j); });
  }
  // Two more than the entries: Shared past the last entry reads 0. Each group of three or more
  // that agree on all kKeyElements elements is sorted further as soon as it ends, which only
  // reorders entries before the one being compared.
  shared_.assign(count + 2, 0);
  for (std::size_t lo = 0, i = 1; i <= count; ++i) {
    int s = 0;
    if (i < count) {
      const std::uint32_t a = order_[i - 1], b = order_[i];
      if (ranks[a] == ranks[b]) {
        s = 1;
        if (ranks[a + 1] == ranks[b + 1]) {
          const Code x = KeyElement<2>(ranks, run, a);
          s = x != DiscoveryText::kSpaceRank && x == KeyElement<2>(ranks, run, b) ? 3 : 2;
        }
      }
      shared_[i] = static_cast<std::uint8_t>(s);
    }
    if (s >= kKeyElements) continue;
    if (i - lo >= kMinRepeats && kKeyElements < kLongestPhrase) Refine(text, lo, i, kKeyElements, yield);
    lo = i;
  }
  scratch_ = {};

  // Only entries with a reach (the longest length for which they lie in a range of three or
  // more) take part in a pass. Dropping the others keeps every range: what the kept entry after
  // a gap shares with the kept one before it is the least along the gap. shared_[0] and the two
  // past the last entry are 0. An entry is moved to `kept` only after its own reach and the
  // shares up to it have been read, and nothing after it is read again, so the moves are made
  // in place.
  std::size_t kept = 0;
  int along = kLongestPhrase;
  reach_.reserve(count);
  blockReach_.reserve((count + kBlock - 1) / kBlock);
  std::uint8_t* joined = shared_.data();
  std::uint8_t blockReach = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int before = i >= 1 ? std::min(joined[i - 1], joined[i]) : 0;
    const int around = std::min(joined[i], joined[i + 1]);
    const int after = std::min(joined[i + 1], joined[i + 2]);
    const int reach = std::max({before, around, after});
    along = std::min<int>(along, joined[i]);
    if (reach < kShortestPhrase) continue;
    order_[kept] = order_[i];
    joined[kept] = static_cast<std::uint8_t>(kept == 0 ? 0 : along);
    reach_.push_back(static_cast<std::uint8_t>(reach));
    blockReach = std::max(blockReach, static_cast<std::uint8_t>(reach));
    ++kept;
    if (kept % kBlock == 0) blockReach_.push_back(std::exchange(blockReach, 0));
    along = kLongestPhrase;
  }
  if (kept % kBlock != 0) blockReach_.push_back(blockReach);
  order_.resize(kept);
  order_.shrink_to_fit();
  shared_.resize(kept);
  shared_.shrink_to_fit();
  reach_.shrink_to_fit();
  blockReach_.shrink_to_fit();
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
