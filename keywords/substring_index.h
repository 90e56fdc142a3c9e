// SubstringIndex: the rows of the keyword table by the case-folded pieces of their terms, so
// that the fast merge finds the rows whose term may contain a given term without testing every
// pair.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/byte_text.h"

namespace sumvelo {

// SubstringIndex maps pieces of terms that begin and end on a character boundary (character
// starts as FindText walks them: a byte of 0x80 or more opens two bytes, even the last one; the
// end of the term counts as a boundary too), folded with FoldAsciiCase, to the rows that held
// them. A match that FindText finds of a term whose own characters end exactly at its end is
// such a piece of the text it is found in. Only the pieces that equal (folded) one of the
// starting terms are kept, since those are what the merge looks up; a term that is none of
// them holds the merge mark (it was rewritten), and is looked for among the rows that hold or
// held the mark instead. The pieces of a row's earlier terms stay, so a lookup may give rows
// that no longer contain the term, and the caller confirms each row.
class SubstringIndex {
 public:
  // The index starts with `terms`, one per row; `mark` is the text a rewritten term holds.
  SubstringIndex(const std::vector<ByteText>& terms, ByteView mark);

  // Add indexes `term`, the new term of `row`, which holds the mark; the earlier pieces stay.
  void Add(int row, ByteView term);

  // Candidates returns, ascending and without repeats, rows among which are all rows whose
  // term (current or earlier) FindText finds `term` in, ignoring case. For an empty term, or
  // one whose last character is a first byte cut off by its end (a match of it may end inside
  // a character), and for one that is no starting term and holds no mark, that is every row.
  // The list is the index's own and holds until the next call of Candidates (Add leaves it).
  const std::vector<int>& Candidates(ByteView term);

 private:
  struct Slot {
    std::uint32_t tag;   // a hash of the piece; 0 marks an empty slot
    std::uint32_t head;  // the newest entry of the piece, an index of EntryAt
  };
  struct Entry {
    std::uint32_t row;
    std::uint32_t next;  // the entry added before it for the same slot, or kNone
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  void AddPieces(int row, ByteView term);
  bool IsStartingTerm(std::uint64_t hash) const;
  void Insert(std::uint64_t hash, int row);
  std::size_t SlotOf(std::uint64_t hash) const;
  void Grow();

  ByteText mark_;
  // The hashes of the starting terms, as slot tags, open addressing, 0 empty. Two texts with one
  // tag only make the index keep more pieces.
  std::vector<std::uint32_t> terms_;
  std::size_t shortest_ = static_cast<std::size_t>(-1), longest_ = 0;  // bytes of the starting terms
  std::vector<Slot> slots_;
  // The entries, in blocks of kBlockEntries: never copied, never twice their number.
  static constexpr std::uint32_t kBlockBits = 9, kBlockEntries = 1u << kBlockBits;
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  std::uint32_t entryCount_ = 0;
  Entry& EntryAt(std::uint32_t e) { return blocks_[e >> kBlockBits][e & (kBlockEntries - 1)]; }
  std::size_t used_ = 0;  // slots that are not empty
  int rows_ = 0;
  std::vector<std::uint8_t> marked_;  // per row, whether a term of it held the mark
  std::vector<std::uint32_t> marks_;  // per row, the last query that gave it
  std::uint32_t query_ = 0;
  std::vector<int> found_;  // what Candidates returned last
};

}  // namespace sumvelo
