#include "keywords/discovery_text.h"

#include <array>
#include <bit>
#include <memory>

namespace sumvelo {

void DiscoveryText::Start(ByteView workingText) {
  ranks = ElementCodes(workingText);
  {
    // One bit for every code that occurs, read in code order: a short text pays for 1,024 words
    // rather than for every code. Only the ranks of codes that occur are written and read.
    constexpr std::size_t kCodes = std::size_t{1} << 16;
    std::array<std::uint64_t, kCodes / 64> seen{};
    for (Code c : ranks) seen[c >> 6] |= std::uint64_t{1} << (c & 63);
    seen[kSpaceCode >> 6] &= ~(std::uint64_t{1} << (kSpaceCode & 63));
    const auto rankOf = std::make_unique_for_overwrite<Code[]>(kCodes);
    symbols.assign(1, kSpaceCode);
    for (std::size_t w = 0; w < seen.size(); ++w) {
      for (std::uint64_t bits = seen[w]; bits != 0; bits &= bits - 1) {
        const auto c = static_cast<Code>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        rankOf[c] = static_cast<Code>(symbols.size());
        symbols.push_back(c);
      }
    }
    rankOf[kSpaceCode] = kSpaceRank;
    for (Code& r : ranks) r = rankOf[r];
  }
  run.assign(ranks.size() + 1, 0);
  for (std::size_t i = ranks.size(); i-- > 0;) {
    run[i] = static_cast<std::uint8_t>(ranks[i] != kSpaceRank ? std::min<int>(run[i + 1] + 1, kLongestPhrase) : 0);
  }
  currentSize = ranks.size();
  currentBytes = workingText.size();
}

ByteText DiscoveryText::Text() const {
  // Without branches on the element: kept, cut start or inside, one byte or two, in any mix.
  auto element = [&](std::size_t i) { return cut[i] == kCutStart ? kSpaceCode : CodeAt(i); };
  auto length = [&](std::size_t i) -> std::size_t {
    return cut[i] == kInside ? 0 : 1 + static_cast<std::size_t>(element(i) >= 0x100);
  };
  ByteText out(currentBytes + 1, '\0');  // one byte more: every element writes two
  char* to = out.data();
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    const Code c = element(i);
    const bool two = c >= 0x100;
    to[0] = static_cast<char>(two ? c >> 8 : c & 0xFF);
    to[1] = static_cast<char>(c & 0xFF);
    to += length(i);
  }
  out.resize(currentBytes);
  return out;
}

TextArray DiscoveryText::CharSequence() const {
  TextArray seq;
  seq.Reserve(currentSize);
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    if (cut[i] == kInside) continue;
    ByteText element;
    AppendElement(element, cut[i] == kCutStart ? kSpaceCode : CodeAt(i));
    seq.Append(std::move(element));
  }
  return seq;
}

}  // namespace sumvelo
