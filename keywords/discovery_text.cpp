#include "keywords/discovery_text.h"

namespace sumvelo {

void DiscoveryText::Start(ByteView workingText) {
  codes = ElementCodes(workingText);
  run.assign(codes.size() + 1, 0);
  for (std::size_t i = codes.size(); i-- > 0;) {
    run[i] = static_cast<std::uint8_t>(codes[i] != kSpaceCode ? std::min<int>(run[i + 1] + 1, kLongestPhrase) : 0);
  }
  currentSize = codes.size();
}

ByteText DiscoveryText::Text() const {
  auto element = [&](std::size_t i) { return cut[i] == kCutStart ? kSpaceCode : codes[i]; };
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (cut[i] != kInside) bytes += element(i) >= 0x100 ? 2 : 1;
  }
  ByteText out(bytes, '\0');
  char* to = out.data();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (cut[i] == kInside) continue;
    const Code c = element(i);
    if (c >= 0x100) *to++ = static_cast<char>(c >> 8);
    *to++ = static_cast<char>(c & 0xFF);
  }
  return out;
}

TextArray DiscoveryText::CharSequence() const {
  TextArray seq;
  seq.Reserve(currentSize);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (cut[i] == kInside) continue;
    ByteText element;
    AppendElement(element, cut[i] == kCutStart ? kSpaceCode : codes[i]);
    seq.Append(std::move(element));
  }
  return seq;
}

}  // namespace sumvelo
