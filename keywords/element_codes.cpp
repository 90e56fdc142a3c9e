#include "keywords/element_codes.h"

namespace sumvelo {

namespace {

// Fill writes the codes of the n bytes at p to `out`, and with kMark sets the bit of each in
// `present`.
template <bool kMark>
void Fill(const unsigned char* p, std::size_t n, Code* out, CodeSet* present) {
  auto put = [&](Code c) {
    *out++ = c;
    if constexpr (kMark) (*present)[c >> 6] |= std::uint64_t{1} << (c & 63);
  };
  std::size_t i = 0;
  while (i + 1 < n) {
    const unsigned first = p[i];
    const unsigned two = first >> 7;
    put(static_cast<Code>(two != 0 ? first << 8 | p[i + 1] : first));
    i += 1 + two;
  }
  if (i < n) put(p[i]);  // the last byte, alone
}

}  // namespace

std::vector<Code> ElementCodes(ByteView text, CodeSet* present) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // A byte of 0x80 or more opens two bytes; only the last byte can stand alone after one.
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++count) i += 1 + (p[i] >> 7);
  std::vector<Code> codes(count);
  if (present == nullptr) {
    Fill<false>(p, n, codes.data(), nullptr);
  } else {
    present->fill(0);
    Fill<true>(p, n, codes.data(), present);
  }
  return codes;
}

}  // namespace sumvelo
