// SequenceTable: windows of one length of an element sequence, grouped by equal content through
// a hash, for counting how often each sequence occurs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "keywords/element_codes.h"

namespace sumvelo {

// A window's hash is the polynomial sum of its scrambled element codes, modulo 2^64. Equal
// windows always hash equally; unequal ones are told apart by comparing their codes.
constexpr std::uint64_t kHashBase = 0x100000001B3ull * 0x9E3779B97F4A7C15ull | 1;

inline std::uint64_t Scramble(Code c) { return (c + 1ull) * 0xD6E8FEB86659FD93ull; }

// WindowHash returns the hash of the `length` codes from w on (0 for length 0).
inline std::uint64_t WindowHash(const Code* w, int length) {
  std::uint64_t h = 0;
  for (int k = 0; k < length; ++k) h = h * kHashBase + Scramble(w[k]);
  return h;
}

// SequenceTable maps windows of one length to groups of equal windows, numbered from 0 in the
// order in which they were first added. Equal hashes are confirmed element by element, so no
// two different sequences are ever taken as one. It refers to `codes`, which must outlive it
// and not change.
class SequenceTable {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  SequenceTable(const std::vector<Code>& codes, int length) : codes_(codes), length_(length) {
    Resize(1 << 8);
  }

  // FindOrAdd returns the group of the window at `start` (whose hash is h), a new group, the
  // next number, when no window like it was added before.
  std::uint32_t FindOrAdd(std::size_t start, std::uint64_t h) {
    std::size_t i = Slot(h);
    for (;; i = (i + 1) & mask_) {
      const std::uint32_t g = slots_[i];
      if (g == kNone) break;
      if (groups_[g].hash == h && Same(groups_[g].start, start)) return g;
    }
    const auto g = static_cast<std::uint32_t>(groups_.size());
    slots_[i] = g;
    groups_.push_back({h, static_cast<std::uint32_t>(start)});
    if (groups_.size() * 2 > slots_.size()) Resize(slots_.size() * 2);
    return g;
  }

  // Find returns the group of the window at `start` (whose hash is h), or kNone when no window
  // like it was added.
  std::uint32_t Find(std::size_t start, std::uint64_t h) const {
    for (std::size_t i = Slot(h);; i = (i + 1) & mask_) {
      const std::uint32_t g = slots_[i];
      if (g == kNone) return kNone;
      if (groups_[g].hash == h && Same(groups_[g].start, start)) return g;
    }
  }

 private:
  struct Group {
    std::uint64_t hash;
    std::uint32_t start;
  };

  std::size_t Slot(std::uint64_t h) const { return ((h ^ (h >> 29)) * 0x9E3779B97F4A7C15ull) >> shift_; }

  bool Same(std::size_t a, std::size_t b) const {
    const Code* x = codes_.data() + a;
    const Code* y = codes_.data() + b;
    for (std::size_t k = 0; k < length_; ++k) {
      if (x[k] != y[k]) return false;
    }
    return true;
  }

  // Resize makes `slotCount` slots (a power of two) and places every group again.
  void Resize(std::size_t slotCount);

  const std::vector<Code>& codes_;
  std::size_t length_;
  std::vector<Group> groups_;
  std::vector<std::uint32_t> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
};

}  // namespace sumvelo
