#include "keywords/discovery_text.h"

#include <bit>
#include <memory>

namespace sumvelo {

void DiscoveryText::Start(ByteView workingText) {
  {
    CodeSet present;
    ranks = ElementCodes(workingText, &present);
    present[kSpaceCode >> 6] &= ~(std::uint64_t{1} << (kSpaceCode & 63));
    // The codes present, in code order, from their bits: a short text pays for 1,024 words
    // rather than for every code. Only the ranks of codes present are written and read. Made
    // after the codes and gone before the runs are made, so that it leaves no hole between them.
    const auto rankOf = std::make_unique_for_overwrite<Code[]>(std::size_t{1} << 16);
    symbols.assign(1, kSpaceCode);
    for (std::size_t w = 0; w < present.size(); ++w) {
      for (std::uint64_t bits = present[w]; bits != 0; bits &= bits - 1) {
        const auto c = static_cast<Code>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        rankOf[c] = static_cast<Code>(symbols.size());
        symbols.push_back(c);
      }
    }
    rankOf[kSpaceCode] = kSpaceRank;
    for (Code& r : ranks) r = rankOf[r];
  }
  run.assign(ranks.size() + 1, 0);
  std::uint8_t* runs = run.data();
  for (std::size_t i = ranks.size(); i-- > 0;) {
    runs[i] = static_cast<std::uint8_t>(ranks[i] != kSpaceRank ? std::min<int>(runs[i + 1] + 1, kLongestPhrase) : 0);
  }
  currentSize = ranks.size();
  currentBytes = workingText.size();
}

ByteText DiscoveryText::Text() const {
  // Per rank, the element's bytes (the first in the low byte, the second, if any, above it) and
  // their count above both; a cut start writes the space's, rank kSpaceRank.
  std::vector<std::uint32_t> bytesOf(symbols.size());
  for (std::size_t r = 0; r < symbols.size(); ++r) {
    const Code c = symbols[r];
    bytesOf[r] = c >= 0x100 ? (2u << 16 | (c & 0xFFu) << 8 | c >> 8) : (1u << 16 | c);
  }
  // Without branches on the element: kept, cut start or inside, one byte or two, in any mix.
  ByteText out(currentBytes + 1, '\0');  // one byte more: every element writes two
  char* to = out.data();
  const std::uint8_t* marks = cut.data();
  const Code* rank = ranks.data();
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    const std::uint32_t bytes = bytesOf[marks[i] == kCutStart ? kSpaceRank : rank[i]];
    to[0] = static_cast<char>(bytes & 0xFF);
    to[1] = static_cast<char>(bytes >> 8 & 0xFF);
    to += marks[i] == kInside ? 0 : bytes >> 16;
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
