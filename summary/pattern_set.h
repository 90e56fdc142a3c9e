// PatternSet: which of a few search texts one text contains, found in one walk over it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/byte_text.h"

namespace sumvelo {

// PatternSet holds a few patterns; they are borrowed and must outlive it.
class PatternSet {
 public:
  explicit PatternSet(std::vector<ByteView> patterns);

  // Find sets found[k], for every pattern k in order (found is resized to their number), to
  // whether FindText(text, patterns[k], true) is not -1: an empty pattern is found in any non-empty text, and a pattern without ASCII
  // letters is found where its bytes begin on a character start of `text` (ignoring case does
  // not change such a match), by one walk over a short text that opens with a two-byte
  // character and by FindText's exact search in any other; the others are left to FindText,
  // which in a short text searches exactly, with the text's and the pattern's 'A'..'Z' read as
  // 'a'..'z' once beforehand (that leaves every character start where it was).
  void Find(ByteView text, std::vector<bool>& found) const;

  // FindInAscii sets `found` as Find does, for a `text` the caller knows holds no byte of 0x80
  // or more: every place is then a character start, and a short text is searched by bytes
  // alone, sixteen places at a time. Given a text with such a byte, it may report a match that
  // does not begin on a character start.
  void FindInAscii(ByteView text, std::vector<bool>& found) const;

 private:
  std::vector<ByteView> patterns_;
  std::vector<ByteText> foldedOther_;  // per pattern of other_, its bytes 'A'..'Z' read as 'a'..'z'
  std::vector<std::size_t> foldedAnchors_;  // per pattern of other_, RareByteOffset of foldedOther_
  std::vector<std::size_t> anchors_;        // per pattern, RareByteOffset of it
  std::vector<std::size_t> walked_;  // the patterns looked for by the walk
  std::vector<std::size_t> other_;   // the patterns left to FindText
  // Per first byte, the walked patterns that open with it: opening_[first_[b]] up to
  // opening_[first_[b + 1]].
  std::array<std::uint16_t, 257> first_{};
  std::vector<std::size_t> opening_;
};

}  // namespace sumvelo
