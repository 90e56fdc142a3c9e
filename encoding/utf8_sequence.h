// Telling well-formed UTF-8 sequences one at a time, for loops that walk UTF-8 text themselves,
// and writing one code point as UTF-8.
#pragma once

#include <cstddef>
#include <string>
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

// AppendUtf8 appends code point `c` (at most U+10FFFF, not a surrogate) to `out` as UTF-8.
inline void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace sumvelo::encoding
