// Finding every place of one byte value in a text, 64 positions at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/byte_text.h"

namespace sumvelo {

// The high bit of every byte of a machine word.
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Load8 returns the eight bytes at `at`, the first in the lowest bits (as x86 reads them).
inline std::uint64_t Load8(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

// FirstNonAscii returns the offset of the first byte of `text` of 0x80 or more, or its size
// when there is none; eight bytes at a time.
inline std::size_t FirstNonAscii(ByteView text) {
  std::size_t i = 0;
  while (i + 8 <= text.size() && (Load8(text.data() + i) & kHighBits) == 0) i += 8;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

// ByteMask returns, for the eight bytes of `word` (the first in the lowest bits), the high bits
// of the bytes equal to `b`: 0 exactly when there is none, and the lowest bit set always marks
// one. A byte just above a match may be marked falsely (the borrow of the classic test), so a
// caller that takes more than the lowest bit looks at each byte marked.
inline std::uint64_t ByteMask(std::uint64_t word, unsigned char b) {
  const std::uint64_t x = word ^ (0x0101010101010101ull * b);
  return (x - 0x0101010101010101ull) & ~x & kHighBits;
}

// SameBytesAt compares the bytes at `at` with `what`'s: a short text (a word, a keyword, a
// rule's text) by a plain loop, which beats a call to memcmp, a longer one by memcmp.
inline bool SameBytesAt(const char* at, ByteView what) {
  if (what.size() > 16) return std::memcmp(at, what.data(), what.size()) == 0;
  for (std::size_t k = 0; k < what.size(); ++k) {
    if (at[k] != what[k]) return false;
  }
  return true;
}

// ByteMask64Words returns the 64 bits of the bytes p[0..63] (all readable): bit k is set
// exactly where p[k] is b. Eight bytes at a time in machine words: a byte of y = x ^ bs is zero
// exactly where the high bit of ((y & 0x7F..) + 0x7F..) | y stays clear, and the eight high
// bits are gathered into one byte by a multiplication.
inline std::uint64_t ByteMask64Words(const char* p, unsigned char b) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kLow = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t bs = kOnes * b;
  std::uint64_t m = 0;
  for (int q = 0; q < 8; ++q) {
    std::uint64_t y;
    std::memcpy(&y, p + 8 * q, 8);
    y ^= bs;
    const std::uint64_t zero = ~(((y & kLow) + kLow) | y | kLow);  // the high bit of each zero byte
    m |= (((zero >> 7) * 0x0102040810204080ull) >> 56) << (8 * q);
  }
  return m;
}

// ByteMask64 returns ByteMask64Words(p, b), sixteen bytes at a time where the machine has byte
// vectors (SSE2).
inline std::uint64_t ByteMask64(const char* p, unsigned char b) {
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi8(static_cast<char>(b));
  std::uint64_t m = 0;
  for (int q = 0; q < 4; ++q) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
    m |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v))))
         << (16 * q);
  }
  return m;
#else
  return ByteMask64Words(p, b);
#endif
}

// ByteWalk visits the places of one byte value in a text it views (which must outlive it) one
// after another, in order: a scan that never goes back but by Seek.
class ByteWalk {
 public:
  ByteWalk(ByteView text, char b) : p_(text.data()), n_(text.size()), b_(static_cast<unsigned char>(b)) {
    if (n_ > 0) Load();
  }

  // Next returns the first place of the byte after the one it returned last (from the text's
  // start, or from the place given to the last Seek), or the text's size when none is left, as
  // it does on every later call until a Seek.
  std::size_t Next() {
    while (mask_ == 0) {
      if (base_ + 64 >= n_) return n_;  // the block was the last
      base_ += 64;
      Load();
    }
    const std::size_t at = base_ + static_cast<std::size_t>(__builtin_ctzll(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

  // Seek makes the next Next return the first place at or after `from` (the size, when `from`
  // is at or past the end).
  void Seek(std::size_t from) {
    if (from >= n_) {
      mask_ = 0;
      base_ = n_ == 0 ? 0 : (n_ - 1) - (n_ - 1) % 64;  // the last block: no block after it
      return;
    }
    base_ = from - from % 64;
    Load();
    mask_ &= ~std::uint64_t{0} << (from % 64);
  }

 private:
  // Load sets mask_ to the bits of the block at base_ (which is inside the text).
  void Load() {
    if (n_ - base_ >= 64) {
      mask_ = ByteMask64(p_ + base_, b_);
      return;
    }
    // The last, short block: its bytes copied into a full one, and the bits past the end
    // cleared.
    char last[64] = {};
    std::memcpy(last, p_ + base_, n_ - base_);
    mask_ = ByteMask64(last, b_) & ((std::uint64_t{1} << (n_ - base_)) - 1);
  }

  const char* p_;
  std::size_t n_;
  unsigned char b_;
  std::size_t base_ = 0;    // the start of the block whose places not yet visited mask_ holds
  std::uint64_t mask_ = 0;
};

}  // namespace sumvelo
