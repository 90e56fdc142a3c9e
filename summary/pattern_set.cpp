#include "summary/pattern_set.h"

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

}  // namespace

PatternSet::PatternSet(std::vector<ByteView> patterns) : patterns_(std::move(patterns)) {
  for (std::size_t k = 0; k < patterns_.size(); ++k) {
    (patterns_[k].empty() || HasAsciiLetter(patterns_[k]) ? other_ : walked_).push_back(k);
  }
  for (std::size_t k : walked_) ++first_[static_cast<unsigned char>(patterns_[k][0]) + 1u];
  for (std::size_t b = 1; b < first_.size(); ++b) first_[b] = static_cast<std::uint16_t>(first_[b] + first_[b - 1]);
  opening_.resize(walked_.size());
  std::array<std::uint16_t, 257> next = first_;
  for (std::size_t k : walked_) opening_[next[static_cast<unsigned char>(patterns_[k][0])]++] = k;
}

void PatternSet::Find(ByteView text, std::vector<bool>& found) const {
  found.assign(patterns_.size(), false);
  for (std::size_t k : other_) found[k] = FindText(text, patterns_[k], true) != -1;
  const std::size_t n = text.size();
  // The walk pays where a byte search would stop at nearly every character: in a short text of
  // two-byte characters (taken to be one that opens with one). Elsewhere each pattern is looked
  // for on its own.
  if (n == 0 || n > kLongText || static_cast<unsigned char>(text[0]) < 0x80) {
    for (std::size_t k : walked_) found[k] = FindText(text, patterns_[k], false) != -1;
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

}  // namespace sumvelo
