#include "text/work_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

#include "text/numbers.h"

namespace sumvelo {

// The in-place form puts the tag in the lowest byte of the address's 8 bytes.
static_assert(std::endian::native == std::endian::little);

WorkTable::Cell::Cell(Cell&& other) noexcept {
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  std::memset(other.bytes_, 0, sizeof other.bytes_);
}

WorkTable::Cell& WorkTable::Cell::operator=(const Cell& other) {
  if (this != &other) Assign(other.View());
  return *this;
}

WorkTable::Cell& WorkTable::Cell::operator=(Cell&& other) noexcept {
  if (this == &other) return *this;
  Release();
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  std::memset(other.bytes_, 0, sizeof other.bytes_);
  return *this;
}

void WorkTable::Cell::Assign(ByteView text) {
  unsigned char next[sizeof bytes_] = {};
  if (text.size() <= kInPlace) {
    // Built apart first: `text` may be this cell's own bytes.
    next[0] = static_cast<unsigned char>(text.size() * 2 + 1);
    if (!text.empty()) std::memcpy(next + 1, text.data(), text.size());  // an empty view may be null
  } else {
    const auto size = static_cast<std::uint32_t>(text.size());
    auto* block = static_cast<unsigned char*>(::operator new(sizeof size + size));
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, text.data(), size);
    std::memcpy(next, &block, sizeof block);
  }
  Release();
  std::memcpy(bytes_, next, sizeof bytes_);
}

void WorkTable::Cell::Release() {
  if (const unsigned char* block = Block()) {
    ::operator delete(const_cast<unsigned char*>(block));
  }
  std::memset(bytes_, 0, sizeof bytes_);
}

void WorkTable::AppendRow(ByteView text) {
  cells_.resize(cells_.size() + static_cast<std::size_t>(columns_));
  cells_[cells_.size() - static_cast<std::size_t>(columns_)].Assign(text);
}

ByteText WorkTable::GetCell(int row, int column) const { return ByteText(CellView(row, column)); }

void WorkTable::SetCell(int row, int column, ByteView text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return;
  cells_[Index(row, column)].Assign(text);
}

void WorkTable::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0));
  cells_.erase(first, first + columns_);
}

void WorkTable::SortByIntegerKeyDescending(int keyColumn) {
  if (keyColumn < 0 || keyColumn >= columns_) return;
  const int rows = RowCount();
  // Short tables (the keyword table, the sentences of an article) sort in buffers on the stack,
  // by insertion; longer ones in vectors, by std::stable_sort. Both keep equal keys in order.
  constexpr int kShort = 64;
  constexpr int kFewColumns = 4;
  std::int32_t keysShort[kShort];
  int orderShort[kShort];
  unsigned char placedShort[kShort];
  Cell heldShort[kFewColumns];
  std::vector<std::int32_t> keysLong;
  std::vector<int> orderLong;
  std::vector<unsigned char> placedLong;
  std::vector<Cell> heldLong;
  const bool isShort = rows <= kShort;
  if (!isShort) {
    keysLong.resize(static_cast<std::size_t>(rows));
    orderLong.resize(static_cast<std::size_t>(rows));
    placedLong.resize(static_cast<std::size_t>(rows));
  }
  std::int32_t* keys = isShort ? keysShort : keysLong.data();
  int* order = isShort ? orderShort : orderLong.data();
  for (int r = 0; r < rows; ++r) {
    keys[r] = TextToInteger(CellView(r, keyColumn));
    order[r] = r;
  }
  if (isShort) {
    for (int i = 1; i < rows; ++i) {
      const int row = order[i];
      int j = i;
      for (; j > 0 && keys[order[j - 1]] < keys[row]; --j) order[j] = order[j - 1];
      order[j] = row;
    }
  } else {
    std::stable_sort(order, order + rows, [keys](int x, int y) { return keys[x] > keys[y]; });
  }
  // Row i takes the row that was at order[i]: each cycle of that permutation is followed once,
  // with one row held aside, so that the cells move in place.
  unsigned char* placed = isShort ? placedShort : placedLong.data();  // 1 once a row is placed
  if (isShort) std::fill(placedShort, placedShort + rows, 0);
  if (columns_ > kFewColumns) heldLong.resize(static_cast<std::size_t>(columns_));
  Cell* held = columns_ > kFewColumns ? heldLong.data() : heldShort;
  for (int start = 0; start < rows; ++start) {
    if (placed[start] != 0) continue;
    if (order[start] == start) {  // a row that stays where it is
      placed[start] = 1;
      continue;
    }
    for (int c = 0; c < columns_; ++c) held[c] = std::move(cells_[Index(start, c)]);
    int i = start;
    for (;;) {
      placed[i] = 1;
      const int from = order[i];
      if (from == start) break;
      for (int c = 0; c < columns_; ++c) cells_[Index(i, c)] = std::move(cells_[Index(from, c)]);
      i = from;
    }
    for (int c = 0; c < columns_; ++c) cells_[Index(i, c)] = std::move(held[c]);
  }
}

}  // namespace sumvelo
