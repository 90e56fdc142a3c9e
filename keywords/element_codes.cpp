#include "keywords/element_codes.h"

namespace sumvelo {

std::vector<Code> ElementCodes(ByteView text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // A byte of 0x80 or more opens two bytes; only the last byte can stand alone after one.
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++count) i += 1 + (p[i] >> 7);
  std::vector<Code> codes(count);
  Code* out = codes.data();
  std::size_t i = 0;
  while (i + 1 < n) {
    const unsigned first = p[i];
    const unsigned two = first >> 7;
    *out++ = static_cast<Code>(two != 0 ? first << 8 | p[i + 1] : first);
    i += 1 + two;
  }
  if (i < n) *out = p[i];  // the last byte, alone
  return codes;
}

}  // namespace sumvelo
