// SuffixIndex: the rows of the keyword table by the case-folded suffixes of their terms, so that
// the fast merge finds the rows whose term contains a given term without testing every pair.
#pragma once

#include <cstdint>
#include <vector>

#include "text/byte_text.h"
#include "text/work_table.h"

namespace sumvelo {

// FoldCase returns `text` with the bytes 'A'..'Z' as 'a'..'z' (second bytes of two-byte
// characters included) and every other byte as it is.
ByteText FoldCase(ByteView text);

// SuffixIndex holds, for every row, the case-folded suffixes of its term that begin on a
// character start, sorted, so that the rows whose term FindText finds a text in (ignoring case)
// are the rows of the suffixes that begin with that text, folded. A term rewritten later is
// indexed again with Add; the suffixes of a row's earlier terms are passed over, as each suffix
// carries the version of the term it came from, and dropped when sorted runs are merged.
// The folded terms live one after the other in one text; the suffixes of the starting terms
// form the first sorted run, those added later go to a short unsorted tail and from there to
// further runs, which are merged whenever one grows as long as the one before it.
class SuffixIndex {
 public:
  // The index starts with the terms (column 0) of every row of `table`.
  explicit SuffixIndex(const WorkTable& table);

  // Add indexes the suffixes of `term`, the new term of `row`, in place of its earlier ones.
  void Add(int row, ByteView term);

  // RowsBeginning returns, ascending and without repeats, every row with a suffix of its
  // current term that begins with `folded` (for the empty text, every row whose term is not
  // empty).
  std::vector<int> RowsBeginning(ByteView folded);

 private:
  static constexpr std::size_t kTailLength = 64;

  struct Suffix {
    std::uint64_t prefix;  // its first 8 bytes, big-endian, padded with zero bytes (PrefixKey)
    std::uint32_t offset;  // in folded_
    std::uint32_t length;
    int row;
    std::uint32_t version;
  };

  void AppendSuffixes(int row, std::uint32_t version, ByteView term, std::vector<Suffix>& to);
  ByteView View(const Suffix& s) const { return ByteView(folded_).substr(s.offset, s.length); }
  // PrefixKey returns the first 8 bytes of `text` as a big-endian number, zero bytes after its
  // end: of two texts whose keys differ, the one with the smaller key sorts first.
  static std::uint64_t PrefixKey(ByteView text) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      key = key << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    }
    return key;
  }
  bool Less(const Suffix& x, const Suffix& y) const {
    if (x.prefix != y.prefix) return x.prefix < y.prefix;
    const int c = View(x).compare(View(y));
    return c != 0 ? c < 0 : x.row < y.row;
  }

  ByteText folded_;  // every term indexed, folded, one after the other
  std::vector<std::vector<Suffix>> runs_;
  std::vector<Suffix> tail_;
  std::vector<std::uint32_t> versions_;  // per row, of its current term
  std::vector<std::uint32_t> marks_;     // per row, the last query that proposed it
  std::uint32_t query_ = 0;
};

}  // namespace sumvelo
