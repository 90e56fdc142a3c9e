// Text primitives over ByteText. None of them fails: counts out of range are clipped and a
// search that finds nothing gives -1. Every one returns a new value and leaves its inputs alone.
//
// "Character start": a position reached by reading from the start of the text and stepping
// over 2 bytes at a byte of 0x80 or more, over 1 byte otherwise. A text may end in a lone first
// byte (a byte of 0x80 or more with nothing after it); each scanning primitive says what it does
// with one.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <initializer_list>

#include "text/byte_scan.h"
#include "text/byte_text.h"

namespace sumvelo {

// TextLength returns the number of bytes of `text`.
int TextLength(ByteView text);

// LeftBytes returns the first n bytes of `text` (all of it when n is larger, the empty text when
// n <= 0). The cut is by bytes: it may end on the first byte of a two-byte character.
ByteText LeftBytes(ByteView text, int n);

// RightBytes returns the last n bytes of `text`, clipped like LeftBytes; it may begin on the
// second byte of a two-byte character.
ByteText RightBytes(ByteView text, int n);

// CharFromByte returns the one-byte text holding the low 8 bits of `b`; 0 gives the empty text.
ByteText CharFromByte(int b);

// TextToBytes returns the bytes of `text` in order; ByteCount their number.
ByteSequence TextToBytes(ByteView text);
int ByteCount(const ByteSequence& bytes);

// ConcatTexts returns the bytes of every text in order.
ByteText ConcatTexts(std::initializer_list<ByteView> texts);

// TextEquals is true when both texts hold the same bytes (the empty texts are equal). It is an
// equality test only, never an ordering.
bool TextEquals(ByteView a, ByteView b);

// FindText returns the 1-based position of the first match of `what` that begins on a character
// start of `text`, or -1. An empty `what` is found at 1 in any non-empty text and nowhere in an
// empty one. With ignoreCase, bytes 'A'..'Z' compare as 'a'..'z' on both sides, second bytes of
// two-byte characters included. A lone first byte at the end is examined like any character
// start, so it can match only a one-byte `what`.
int FindText(ByteView text, ByteView what, bool ignoreCase);

// FindExact returns FindText(text, what, false); `anchor` must be RareByteOffset(what), worked
// out once by a caller that looks for the same text many times.
int FindExact(ByteView text, ByteView what, std::size_t anchor);

// HoldsBytes returns whether `what` stands anywhere in `text`, byte for byte, at any place, a
// character start or not: FindExact's answer for a text without bytes of 0x80 or more, where
// every place is a character start. An empty `what` stands in any non-empty text. `anchor` must
// be RareByteOffset(what).
bool HoldsBytes(ByteView text, ByteView what, std::size_t anchor);

// FindLastText is FindText's scan carried to the end: the position of the last match, or -1.
// An empty `what` gives 1 in a non-empty text, else -1.
int FindLastText(ByteView text, ByteView what, bool ignoreCase);

// ReplaceText returns `text` with every occurrence of `what` replaced by `with`, comparing bytes
// exactly. Matches begin only at character starts, run left to right without overlap, and text
// just inserted is never looked at again. An empty `text` or `what` gives a copy of `text`.
// When `what` is one byte long and the scan reaches a lone first byte at the end that does not
// match, that byte is dropped; with a longer `what` it is kept, as part of the unscanned rest.
ByteText ReplaceText(ByteView text, ByteView what, ByteView with);

// SplitText returns the pieces of `text` between exact matches of `separator` found at
// character starts. An empty text gives no pieces; an empty separator gives the whole text as
// one piece. A leading separator gives an empty first piece and two adjacent ones an empty piece
// between them; a trailing separator gives no empty last piece. A lone first byte at the end
// ends the scan and belongs to the last piece.
TextArray SplitText(ByteView text, ByteView separator);

// FoldAsciiCase maps 'A'..'Z' to 'a'..'z' and leaves every other byte as it is: the byte
// comparison that FindText uses with ignoreCase.
constexpr unsigned char FoldAsciiCase(unsigned char b) {
  return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 0x20) : b;
}

// RareByteOffset returns the offset of the byte of `what` (not empty) that running text holds
// least often, as a guess by kind: ASCII punctuation and control bytes first, then capitals and
// digits, then bytes of 0x80 or more, then the rarer lower-case letters, the common ones, and a
// space last; among bytes of one kind the last. A search jumps between occurrences of that byte.
constexpr std::size_t RareByteOffset(ByteView what);

namespace primitives_detail {

// How rarely running text holds byte `b`: the larger, the rarer.
constexpr int RarityOf(unsigned char b) {
  if (b == ' ') return 0;
  if (b >= 'a' && b <= 'z') {
    constexpr std::string_view kCommon = "etaoinshrdlu";
    return kCommon.find(static_cast<char>(b)) != std::string_view::npos ? 1 : 2;
  }
  if (b >= 0x80) return 3;
  if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) return 4;
  return 5;
}

// RarityOf for every byte, looked up rather than worked out at each search.
inline constexpr std::array<unsigned char, 256> kRarity = [] {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(RarityOf(static_cast<unsigned char>(b)));
  return table;
}();

}  // namespace primitives_detail

constexpr std::size_t RareByteOffset(ByteView what) {
  std::size_t best = 0;
  for (std::size_t k = 1; k < what.size(); ++k) {
    if (primitives_detail::kRarity[static_cast<unsigned char>(what[k])] >=
        primitives_detail::kRarity[static_cast<unsigned char>(what[best])]) {
      best = k;
    }
  }
  return best;
}

// NextByte returns the offset of the first byte equal to `b` at or after `from` in `text`, or
// text.size() when there is none (also when `from` is past the end). It looks at the first 16
// bytes eight at a time and leaves the rest to memchr: quicker over the short distances between
// the spaces of a text.
inline std::size_t NextByte(ByteView text, std::size_t from, char b) {
  const std::size_t n = text.size();
  if (from >= n) return n;
  for (int block = 0; block < 2 && from + 8 <= n; ++block, from += 8) {
    const std::uint64_t found = ByteMask(Load8(text.data() + from), static_cast<unsigned char>(b));
    if (found != 0) return from + static_cast<std::size_t>(std::countr_zero(found)) / 8;
  }
  const void* hit = std::memchr(text.data() + from, b, n - from);
  return hit == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

// CharLengthAt returns 2 when the byte at 0-based `offset` opens a two-byte character, else 1.
inline int CharLengthAt(ByteView text, std::size_t offset) {
  return IsLeadByte(static_cast<unsigned char>(text[offset])) ? 2 : 1;
}

}  // namespace sumvelo
