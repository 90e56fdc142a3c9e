#include "summary/pattern_set.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "text/primitives.h"

namespace sumvelo {
namespace {

// A text longer than this is searched pattern by pattern, where FindText's byte search skips
// ahead faster than the walk steps through characters.
constexpr std::size_t kLongText = 1024;

bool HasAsciiLetter(ByteView text) {
  for (unsigned char b : text) {
    if (FoldAsciiCase(b) >= 'a' && FoldAsciiCase(b) <= 'z') return true;
  }
  return false;
}

// Folded returns `text` with 'A'..'Z' read as 'a'..'z', eight bytes at a time where it can: a
// byte below 0x80 whose low seven bits lie in 'A'..'Z' gains 0x20.
ByteView Folded(ByteView text, char* into) {
  constexpr std::uint64_t kHigh = 0x8080808080808080ull, kLow = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, 8);
    const std::uint64_t low = x & kLow;
    const std::uint64_t atLeastA = low + kOnes * (0x80 - 'A');
    const std::uint64_t beyondZ = low + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t upper = atLeastA & ~beyondZ & ~x & kHigh;
    x |= upper >> 2;
    std::memcpy(into + i, &x, 8);
  }
  for (; i < n; ++i) into[i] = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(text[i])));
  return ByteView(into, n);
}

}  // namespace

PatternSet::PatternSet(std::vector<ByteView> patterns) : patterns_(std::move(patterns)) {
  // Each list is reserved once: a set is made for a few patterns, and growing a list by steps
  // would allocate it again and again.
  const std::size_t count = patterns_.size();
  other_.reserve(count);
  walked_.reserve(count);
  foldedOther_.reserve(count);
  foldedAnchors_.reserve(count);
  anchors_.reserve(count);
  for (std::size_t k = 0; k < patterns_.size(); ++k) {
    (patterns_[k].empty() || HasAsciiLetter(patterns_[k]) ? other_ : walked_).push_back(k);
  }
  for (std::size_t k : other_) {
    ByteText folded(patterns_[k].size(), '\0');
    Folded(patterns_[k], folded.data());
    foldedAnchors_.push_back(RareByteOffset(folded));
    foldedOther_.push_back(std::move(folded));
  }
  for (ByteView p : patterns_) anchors_.push_back(RareByteOffset(p));
  if (walked_.empty()) return;  // English keywords: no table to walk by
  for (std::size_t k : walked_) ++first_[static_cast<unsigned char>(patterns_[k][0]) + 1u];
  for (std::size_t b = 1; b < first_.size(); ++b) first_[b] = static_cast<std::uint16_t>(first_[b] + first_[b - 1]);
  opening_.resize(walked_.size());
  std::array<std::uint16_t, 257> next = first_;
  for (std::size_t k : walked_) opening_[next[static_cast<unsigned char>(patterns_[k][0])]++] = k;
}

void PatternSet::Find(ByteView text, std::vector<bool>& found) const {
  found.assign(patterns_.size(), false);
  const std::size_t n = text.size();
  if (n <= kLongText && !other_.empty()) {
    char buffer[kLongText];
    const ByteView folded = Folded(text, buffer);
    for (std::size_t o = 0; o < other_.size(); ++o) found[other_[o]] = FindExact(folded, foldedOther_[o], foldedAnchors_[o]) != -1;
  } else {
    for (std::size_t k : other_) found[k] = FindText(text, patterns_[k], true) != -1;
  }
  // The walk pays where a byte search would stop at nearly every character: in a short text of
  // two-byte characters (taken to be one that opens with one). Elsewhere each pattern is looked
  // for on its own.
  if (n == 0 || n > kLongText || static_cast<unsigned char>(text[0]) < 0x80) {
    for (std::size_t k : walked_) found[k] = FindExact(text, patterns_[k], anchors_[k]) != -1;
    return;
  }
  std::size_t left = walked_.size();
  for (std::size_t i = 0; i < n && left > 0; i += static_cast<std::size_t>(CharLengthAt(text, i))) {
    const auto b = static_cast<unsigned char>(text[i]);
    for (std::size_t at = first_[b]; at < first_[b + 1u]; ++at) {
      const std::size_t k = opening_[at];
      const ByteView p = patterns_[k];
      if (found[k] || n - i < p.size()) continue;
      if (std::memcmp(text.data() + i, p.data(), p.size()) != 0) continue;
      found[k] = true;
      --left;
    }
  }
}

void PatternSet::FindInAscii(ByteView text, std::vector<bool>& found) const {
  const std::size_t n = text.size();
  if (n > kLongText) {
    Find(text, found);
    return;
  }
  found.assign(patterns_.size(), false);
  char buffer[kLongText];
  const ByteView folded = Folded(text, buffer);
  for (std::size_t o = 0; o < other_.size(); ++o) found[other_[o]] = HoldsBytes(folded, foldedOther_[o], foldedAnchors_[o]);
  // A pattern without ASCII letters stands in the folded text where it stands in the text.
  for (std::size_t k : walked_) found[k] = HoldsBytes(folded, patterns_[k], anchors_[k]);
}

}  // namespace sumvelo
