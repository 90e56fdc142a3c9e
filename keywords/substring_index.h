// SubstringIndex: the rows of the keyword table by the case-folded pieces of their terms, so
// that the fast merge finds the rows whose term may contain a given term without testing every
// pair.
#pragma once

#include <cstdint>
#include <vector>

#include "text/byte_text.h"
#include "text/work_table.h"

namespace sumvelo {

// SubstringIndex maps every piece of a term that begins and ends on a character boundary
// (character starts as FindText walks them: a byte of 0x80 or more opens two bytes, even the
// last one; the end of the term counts as a boundary too), folded with FoldAsciiCase, to the
// rows that held it. A match that FindText finds of a term whose own characters end exactly at
// its end is such a piece of the text it is found in, so a lookup gives every row whose term
// contains the term; the pieces of a row's earlier terms stay, so it may also give rows that no
// longer do, and the caller confirms each row.
class SubstringIndex {
 public:
  // The index starts with the terms (column 0) of every row of `table`.
  explicit SubstringIndex(const WorkTable& table);

  // Add indexes the pieces of `term`, the new term of `row`; the earlier ones stay.
  void Add(int row, ByteView term);

  // Candidates returns, ascending and without repeats, rows among which are all rows whose
  // term (current or earlier) FindText finds `term` in, ignoring case. For an empty term, or
  // one whose last character is a first byte cut off by its end (a match of it may end inside
  // a character), that is every row.
  std::vector<int> Candidates(ByteView term);

 private:
  struct Slot {
    std::uint32_t tag;   // the high half of the piece's hash; 0 marks an empty slot
    std::uint32_t head;  // the newest entry of the piece, an index into entries_
  };
  struct Entry {
    std::uint32_t row;
    std::uint32_t next;  // the entry added before it for the same slot, or kNone
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  void AddPieces(int row, ByteView term);
  void Insert(std::uint64_t hash, int row);
  std::size_t SlotOf(std::uint64_t hash) const;
  void Grow();

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::size_t used_ = 0;  // slots that are not empty
  int rows_ = 0;
  std::vector<std::uint32_t> marks_;  // per row, the last query that gave it
  std::uint32_t query_ = 0;
};

}  // namespace sumvelo
