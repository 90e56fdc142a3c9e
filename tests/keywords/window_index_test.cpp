// The window index against a plain count: for every length, the ranges it gives are exactly the
// sequences whose space-free windows occur three times or more, each with all its positions.
// Texts from tiny alphabets, so that groups are large and refined to the longest length, with
// runs that reach the end of the text, ties between equal runs of different lengths, one-byte
// and two-byte elements, and a lone first byte at the end.
#include "keywords/window_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "stage_support.h"

namespace sumvelo {
namespace {

using test::FromHex;
using test::Hex;
using Groups = std::vector<std::vector<std::uint32_t>>;  // position lists, each ascending, sorted

Groups Expected(const DiscoveryText& text, int length) {
  std::map<std::vector<Code>, std::vector<std::uint32_t>> windows;
  for (std::size_t j = 0; j < text.Size(); ++j) {
    if (text.run[j] < length) continue;
    std::vector<Code> w(text.ranks.begin() + static_cast<std::ptrdiff_t>(j),
                        text.ranks.begin() + static_cast<std::ptrdiff_t>(j) + length);
    windows[w].push_back(static_cast<std::uint32_t>(j));
  }
  Groups groups;
  for (auto& [w, positions] : windows) {
    if (positions.size() >= static_cast<std::size_t>(kMinRepeats)) groups.push_back(positions);
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}

Groups Found(const WindowIndex& index, int length, Workspace& ws) {
  Groups groups;
  index.ForEachRepeated(length, ws, [&](std::size_t lo, std::size_t hi) {
    std::vector<std::uint32_t> positions;
    for (std::size_t i = lo; i < hi; ++i) positions.push_back(index.Position(i));
    std::sort(positions.begin(), positions.end());
    groups.push_back(positions);
  });
  std::sort(groups.begin(), groups.end());
  return groups;
}

TEST(WindowIndex, RangesAreTheRepeatedSequencesOfEveryLength) {
  const std::vector<std::vector<ByteText>> alphabets = {
      {FromHex("B1 A6")},
      {FromHex("B1 A6"), FromHex("D3 F1")},
      {"a", "b", FromHex("B1 A6")},
      {FromHex("B1 A6"), FromHex("D3 F1"), FromHex("81 20"), "\t"},
  };
  std::mt19937 rng(7);
  HeadlessControls controls;
  Workspace ws(controls);
  for (int round = 0; round < 600 && !HasFailure(); ++round) {
    const std::vector<ByteText>& alphabet = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
    ByteText termText;
    const int words = static_cast<int>(rng() % 60);
    ByteText word;
    for (int w = 0; w < words; ++w) {
      if (w == 0 || rng() % 3 == 0) {  // a new word, else the last one again
        word.clear();
        const int length = 1 + static_cast<int>(rng() % 20);
        for (int k = 0; k < length; ++k) word += alphabet[rng() % alphabet.size()];
      }
      termText += word;
      if (rng() % 3 == 0) termText += " ";
    }
    if (rng() % 5 == 0) termText += '\x81';
    DiscoveryText text;
    text.Start(termText);
    const WindowIndex index(text, ws);
    for (int length = kShortestPhrase; length <= kLongestPhrase; ++length) {
      ASSERT_EQ(Found(index, length, ws), Expected(text, length))
          << "length " << length << " in " << Hex(termText);
    }
  }
}

}  // namespace
}  // namespace sumvelo
