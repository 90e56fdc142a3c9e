// Telling character starts in engine text as a scan moves forward.
#pragma once

#include <cstddef>

#include "text/byte_text.h"

namespace sumvelo {

// CharStarts tells, for positions that never decrease, whether each is a character start. A
// position right after a byte below 0x80 is one (that byte ended a character, as a one-byte
// one or as a second byte); elsewhere the characters are stepped over from the last start known.
class CharStarts {
 public:
  explicit CharStarts(ByteView t) : p_(reinterpret_cast<const unsigned char*>(t.data())) {}
  // Is tells whether position h (inside the text, at or after every position asked before) is a
  // character start.
  bool Is(std::size_t h) {
    if (h == start_ || p_[h - 1] < 0x80) {
      start_ = h;
      return true;
    }
    while (start_ < h) start_ += p_[start_] >= 0x80 ? 2 : 1;
    const bool yes = start_ == h;
    if (!yes) start_ = h - 1;
    return yes;
  }
  // Known records that `s` (not before any position asked about) is a character start.
  void Known(std::size_t s) { start_ = s; }

 private:
  const unsigned char* p_;
  std::size_t start_ = 0;
};

}  // namespace sumvelo
