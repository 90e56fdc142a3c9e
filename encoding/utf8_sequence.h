// Telling well-formed UTF-8 sequences one at a time, for loops that walk UTF-8 text themselves.
#pragma once

#include <cstddef>
#include <string_view>

namespace sumvelo::encoding {

// Utf8SequenceLengthRare is Utf8SequenceLength for any lead byte, out of line.
std::size_t Utf8SequenceLengthRare(std::string_view text, std::size_t at);

// Utf8SequenceLength returns the length (1 to 4) of the well-formed UTF-8 sequence that begins at
// byte `at` of `text` (at < text.size()), or 0 when none begins there: a continuation byte, C0,
// C1, F5..FF, an overlong form, a surrogate, a code point above U+10FFFF, or a sequence cut short
// by another byte or by the end. ASCII, two-byte sequences and three-byte ones whose lead byte
// puts no bound on the second byte (E1..EC, EE, EF: most of Chinese text) are told inline.
inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
  const std::size_t left = text.size() - at;
  const unsigned char lead = p[0];
  const auto follows = [&](std::size_t k) { return (p[k] & 0xC0) == 0x80; };
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && follows(1)) return 2;
  if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && left >= 3 && follows(1) && follows(2)) {
    return 3;
  }
  return Utf8SequenceLengthRare(text, at);
}

}  // namespace sumvelo::encoding
