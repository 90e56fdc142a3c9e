/*
 * Computes for each position the longest window length, from kShortestPhrase up, whose sequence
 * occurs at least kMinRepeats times, by grouping equal windows of each length in a SequenceTable
 * and carrying to the next length only positions whose window and the following one both repeat.
 * It then bucket-sorts the positions by that bound into byBound, longest bound first.
 */
#include "keywords/repeat_bounds.h"

#include <array>
#include <cstdint>
#include <vector>

#include "keywords/phrase_discovery.h"
#include "keywords/sequence_table.h"

namespace sumvelo {

void FindRepeatBounds(DiscoveryText& text, Workspace& ws) {
  const std::size_t size = text.Size();
  text.bound.assign(size, 0);
  YieldEvery yield(ws);
  std::vector<std::uint32_t> looked, repeating;  // positions, ascending
  for (std::size_t j = 0; j < size; ++j) {
    if (text.run[j] >= kShortestPhrase) looked.push_back(static_cast<std::uint32_t>(j));
  }
  int open = kLongestPhrase + 1;  // bounds of this length say nothing about longer sequences
  for (int k = kShortestPhrase; k <= kLongestPhrase && !looked.empty(); ++k) {
    SequenceTable table(text.codes, k);
    std::vector<std::uint32_t> groups(looked.size());
    std::vector<std::uint32_t> counts;
    for (std::size_t at = 0; at < looked.size(); ++at) {
      const std::uint32_t g = table.FindOrAdd(looked[at], WindowHash(&text.codes[looked[at]], k));
      if (g == counts.size()) counts.push_back(0);
      ++counts[g];
      groups[at] = g;
      yield.Tick();
    }
    repeating.clear();
    for (std::size_t at = 0; at < looked.size(); ++at) {
      if (counts[groups[at]] < kMinRepeats) continue;
      text.bound[looked[at]] = static_cast<std::uint8_t>(k);
      repeating.push_back(looked[at]);
    }
    // Stops when nine tenths or more repeat: 90 repeating of 100 looked windows gives 900 >= 900.
    if (repeating.size() * 10 >= looked.size() * 9 && k < kLongestPhrase) {
      open = k;
      break;
    }
    looked.clear();
    for (std::uint32_t j : repeating) {
      // bound[j + 1] >= k holds only if the window at j + 1 repeated at this length, since bounds
      // are set in ascending k.
      if (j + 1 < size && text.bound[j + 1] >= k && text.run[j] >= k + 1) looked.push_back(j);
    }
  }
  // Index: positions by bound, longest first, ascending within one bound.
  std::array<std::size_t, kLongestPhrase + 2> count{};
  for (std::uint8_t& b : text.bound) {
    if (b >= open) b = kLongestPhrase;
    ++count[b];
  }
  text.boundEnd.fill(0);
  for (int b = kLongestPhrase; b >= kShortestPhrase; --b) {
    // boundEnd[b] is where bucket b ends: with two positions of bound kLongestPhrase and three of
    // the next one down, the latter fill byBound[2..4].
    text.boundEnd[static_cast<std::size_t>(b)] = text.boundEnd[static_cast<std::size_t>(b) + 1] + count[b];
  }
  text.byBound.assign(text.boundEnd[kShortestPhrase], 0);
  std::array<std::size_t, kLongestPhrase + 2> next{};
  for (int b = kShortestPhrase; b <= kLongestPhrase; ++b) {
    next[static_cast<std::size_t>(b)] = text.boundEnd[static_cast<std::size_t>(b) + 1];
  }
  for (std::size_t j = 0; j < size; ++j) {
    if (text.bound[j] >= kShortestPhrase) text.byBound[next[text.bound[j]]++] = static_cast<std::uint32_t>(j);
  }
}

}  // namespace sumvelo
