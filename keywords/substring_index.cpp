/*
 * Builds an open-addressed set of the hashed starting terms, then, for every row, hashes each
 * folded piece that starts on a character and is no shorter or longer than those terms, and files
 * the row under the pieces found in that set. Each slot chains its rows through entries kept in
 * fixed blocks, newest first. Candidates hashes a term the same way and walks that chain, or falls
 * back to rows that hold the mark or to all rows. Add files a rewritten term's pieces without
 * removing the old ones.
 */
#include "keywords/substring_index.h"

#include <algorithm>

#include "text/primitives.h"

namespace sumvelo {
namespace {

// The hash of a piece: FNV-1a over its folded characters (a two-byte one as one number, a
// first byte cut off by the end alone), then mixed. Never 0.
constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325ull;
inline std::uint64_t HashChar(std::uint64_t h, const unsigned char* c, std::size_t length) {
  // A two-byte character hashes as one number, with its first byte kept and only its second byte
  // folded.
  const unsigned folded = length == 2 ? (unsigned{c[0]} << 8 | FoldAsciiCase(c[1])) : FoldAsciiCase(c[0]);
  return (h ^ folded) * 0x100000001B3ull;
}
inline std::uint64_t Mix(std::uint64_t h) {
  h *= 0x9E3779B97F4A7C15ull;  // spreads every bit into the high half, which Tag takes
  return h != 0 ? h : 1;
}
inline std::uint32_t Tag(std::uint64_t mixed) {
  const auto tag = static_cast<std::uint32_t>(mixed >> 32);
  return tag != 0 ? tag : 1;
}

// CharEnd returns where the character at i of `text` (n bytes) ends: a first byte cut off by
// the end ends there.
inline std::size_t CharEnd(ByteView text, std::size_t i) {
  // A first byte at the last position thus counts as a one-byte character.
  return std::min(text.size(), i + static_cast<std::size_t>(CharLengthAt(text, i)));
}

std::uint64_t HashOf(ByteView text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::uint64_t h = kFnvStart;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = CharEnd(text, i);
    h = HashChar(h, p + i, next - i);
    i = next;
  }
  return Mix(h);
}

std::size_t PowerOfTwoAtLeast(std::size_t n) {
  // Never fewer than 16: 20 rows ask for 40 and get 64.
  std::size_t p = 16;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

SubstringIndex::SubstringIndex(const std::vector<ByteText>& terms, ByteView mark)
    : mark_(mark),
      rows_(static_cast<int>(terms.size())),
      marked_(terms.size(), 0),
      marks_(terms.size(), 0) {
  const auto rows = static_cast<std::size_t>(rows_);
  // Twice as many slots as rows keeps at least half of them empty, so every probe of terms_ ends.
  terms_.assign(PowerOfTwoAtLeast(rows * 2), 0);
  for (int r = 0; r < rows_; ++r) {
    const ByteView term = terms[static_cast<std::size_t>(r)];
    const std::uint32_t tag = Tag(HashOf(term));
    std::size_t i = tag & (terms_.size() - 1);
    while (terms_[i] != 0 && terms_[i] != tag) i = (i + 1) & (terms_.size() - 1);
    terms_[i] = tag;
    marked_[static_cast<std::size_t>(r)] = term.find(mark_) != ByteView::npos;
    shortest_ = std::min(shortest_, term.size());
    longest_ = std::max(longest_, term.size());
  }
  slots_.assign(PowerOfTwoAtLeast(rows * 2), Slot{0, kNone});
  // From the last row to the first, so that each piece lists its rows ascending.
  for (int r = rows_; r-- > 0;) AddPieces(r, terms[static_cast<std::size_t>(r)]);
}

void SubstringIndex::Add(int row, ByteView term) {
  marked_[static_cast<std::size_t>(row)] = 1;
  AddPieces(row, term);
}

bool SubstringIndex::IsStartingTerm(std::uint64_t hash) const {
  const std::size_t mask = terms_.size() - 1;
  const std::uint32_t tag = Tag(hash);
  for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
    if (terms_[i] == tag) return true;
    if (terms_[i] == 0) return false;
  }
}

void SubstringIndex::AddPieces(int row, ByteView term) {
  const auto* p = reinterpret_cast<const unsigned char*>(term.data());
  const std::size_t n = term.size();
  for (std::size_t s = 0; s < n; s += static_cast<std::size_t>(CharLengthAt(term, s))) {
    std::uint64_t h = kFnvStart;
    // A piece shorter or longer than every starting term is none of them.
    const std::size_t end = std::min(n, s + longest_);
    for (std::size_t i = s; i < end;) {
      const std::size_t next = CharEnd(term, i);
      // A two-byte character that would cross end stops this start; the shorter pieces were
      // already tried.
      if (next > end) break;
      h = HashChar(h, p + i, next - i);
      i = next;
      if (i - s < shortest_) continue;
      const std::uint64_t mixed = Mix(h);
      if (IsStartingTerm(mixed)) Insert(mixed, row);
    }
  }
}

std::size_t SubstringIndex::SlotOf(std::uint64_t hash) const {
  const std::uint32_t tag = Tag(hash);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = tag & mask;
  while (slots_[i].tag != 0 && slots_[i].tag != tag) i = (i + 1) & mask;
  return i;
}

void SubstringIndex::Insert(std::uint64_t hash, int row) {
  std::size_t i = SlotOf(hash);
  Slot& slot = slots_[i];
  const auto r = static_cast<std::uint32_t>(row);
  if (slot.tag == 0) {
    slot = {Tag(hash), kNone};
    ++used_;
  } else if (EntryAt(slot.head).row == r) {
    return;  // the same piece twice in one term
  }
  // A new block of 512 entries is added whenever the count reaches a multiple of it; its entries
  // are written before they are read.
  if ((entryCount_ & (kBlockEntries - 1)) == 0) {
    blocks_.push_back(std::make_unique_for_overwrite<Entry[]>(kBlockEntries));
  }
  EntryAt(entryCount_) = {r, slot.head};
  slot.head = entryCount_++;
  // Growing past three quarters full keeps an empty slot for the probe in SlotOf to stop at.
  if (used_ * 4 > slots_.size() * 3) Grow();
}

void SubstringIndex::Grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{0, kNone});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.tag == 0) continue;
    std::size_t i = s.tag & mask;
    while (slots_[i].tag != 0) i = (i + 1) & mask;
    // Each slot moves whole with its head, so the entry chains stay as they are.
    slots_[i] = s;
  }
}

const std::vector<int>& SubstringIndex::Candidates(ByteView term) {
  std::vector<int>& rows = found_;
  rows.clear();
  std::size_t end = 0;
  while (end < term.size()) end += static_cast<std::size_t>(CharLengthAt(term, end));
  const std::uint64_t h = HashOf(term);
  // end passes term.size() only when the last byte is a first byte cut off by the end.
  const bool lookUp = !term.empty() && end == term.size() && term.size() >= shortest_ &&
                      term.size() <= longest_ && IsStartingTerm(h);
  if (!lookUp) {
    const bool marked = !term.empty() && end == term.size() && term.find(mark_) != ByteView::npos;
    for (int r = 0; r < rows_; ++r) {
      if (!marked || marked_[static_cast<std::size_t>(r)]) rows.push_back(r);
    }
    return rows;
  }
  const Slot& slot = slots_[SlotOf(h)];
  // An empty slot means no indexed piece has this tag, so no row is proposed.
  if (slot.tag == 0) return rows;
  ++query_;
  for (std::uint32_t e = slot.head; e != kNone; e = EntryAt(e).next) {
    const std::uint32_t r = EntryAt(e).row;
    // A row can appear in the chain more than once, through an earlier and a later term, so marks_
    // drops the repeats within this query.
    if (marks_[r] == query_) continue;
    marks_[r] = query_;
    rows.push_back(static_cast<int>(r));
  }
  // Rows filed by Add sit ahead of older entries in the chain, so the list may come out of order.
  if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace sumvelo
