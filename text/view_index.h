// ViewIndex: numbers distinct byte texts in the order they are first added, for counting words
// and finding repeated sentences without a node allocated per text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "text/byte_scan.h"

namespace sumvelo {

class ViewIndex {
 public:
  // `expected` distinct texts fit without growing the table, and up to kReservedTexts of them
  // without growing the list of texts (a long text's estimate may be far above its count).
  static constexpr std::size_t kReservedTexts = 4096;
  explicit ViewIndex(std::size_t expected = 0) {
    std::size_t size = 64;
    while (size < expected * 2) size *= 2;
    slots_.assign(size, -1);
    mask_ = size - 1;
    texts_.reserve(std::min(expected, kReservedTexts));
  }

  // Add returns the number of `text` (0 for the first distinct text added, 1 for the second,
  // and so on), giving it the next number when it was not added before. The bytes `text` views
  // must outlive the index; texts compare byte for byte, the empty text included.
  std::size_t Add(std::string_view text) {
    std::int32_t* slots = slots_.data();
    std::size_t at = Hash(text) & mask_;
    while (true) {
      const std::int32_t e = slots[at];
      if (e < 0) break;
      if (Same(texts_[static_cast<std::size_t>(e)], text)) return static_cast<std::size_t>(e);
      at = (at + 1) & mask_;
    }
    slots[at] = static_cast<std::int32_t>(texts_.size());
    texts_.push_back(text);
    if (texts_.size() * 2 > mask_ + 1) Grow();
    return texts_.size() - 1;
  }

  // Size returns the number of distinct texts added; Text(k) the text numbered k.
  std::size_t Size() const { return texts_.size(); }
  std::string_view Text(std::size_t k) const { return texts_[k]; }

 private:
  // Same compares two texts byte for byte.
  static bool Same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SameBytesAt(a.data(), b);
  }
  static std::size_t Hash(std::string_view t) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ t.size();
    std::size_t k = 0;
    for (; k + 8 <= t.size(); k += 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, t.data() + k, 8);
      h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
    }
    // The last 1 to 7 bytes in at most two loads each way, without a call to memcpy: two
    // overlapping 4-byte loads from 4 bytes on, else the first, middle and last byte.
    const std::size_t rest = t.size() - k;
    const auto* p = reinterpret_cast<const unsigned char*>(t.data() + k);
    std::uint64_t tail = 0;
    if (rest >= 4) {
      std::uint32_t lo, hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + rest - 4, 4);
      tail = lo | (std::uint64_t{hi} << 32);
    } else if (rest > 0) {
      tail = p[0] | (std::uint64_t{p[rest / 2]} << 8) | (std::uint64_t{p[rest - 1]} << 16);
    }
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
  void Grow() {
    std::vector<std::int32_t> bigger(slots_.size() * 2, -1);
    for (std::size_t e = 0; e < texts_.size(); ++e) {
      std::size_t at = Hash(texts_[e]) & (bigger.size() - 1);
      while (bigger[at] >= 0) at = (at + 1) & (bigger.size() - 1);
      bigger[at] = static_cast<std::int32_t>(e);
    }
    slots_ = std::move(bigger);
    mask_ = slots_.size() - 1;
  }

  std::vector<std::int32_t> slots_;  // -1, or the number of the text whose hash lands here
  std::size_t mask_ = 0;             // the number of slots (a power of two) less one
  std::vector<std::string_view> texts_;
};

}  // namespace sumvelo
