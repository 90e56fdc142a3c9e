// Element codes: the characters of a term text as small numbers, which the fast phrase
// discovery compares and hashes instead of texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/byte_text.h"

namespace sumvelo {

// Code is one element of the character sequence as a number: a one-byte element is its byte
// (0x00..0x7F, or 0x80..0xFF for a lone first byte at the very end), a two-byte element is
// first << 8 | second, 0x8000 or more. Two elements are equal exactly when their codes are, so
// two windows are equal exactly when their codes are. A window that is a candidate never holds
// the lone first byte (that can only be the last element, which no candidate reaches), so
// equal codes also mean equal bytes.
using Code = std::uint16_t;
constexpr Code kSpaceCode = ' ';

// CodeSet holds one bit for each of the 1 << 16 codes: code c is bit c % 64 of word c / 64.
using CodeSet = std::array<std::uint64_t, (std::size_t{1} << 16) / 64>;

// ElementCodes returns the codes of the elements RebuildCharSequence cuts `text` into, in order
// (none for an empty text). With `present`, it also sets *present to the codes it returns: their
// bits set, every other bit clear.
std::vector<Code> ElementCodes(ByteView text, CodeSet* present = nullptr);

// AppendElement appends the bytes of the element with code c: one byte below 0x100, two above.
inline void AppendElement(ByteText& out, Code c) {
  if (c >= 0x100) out.push_back(static_cast<char>(c >> 8));
  out.push_back(static_cast<char>(c & 0xFF));
}

}  // namespace sumvelo
