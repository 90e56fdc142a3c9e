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

void WorkTable::AppendRow(ByteText text) {
  cells_.resize(cells_.size() + static_cast<std::size_t>(columns_));
  cells_[cells_.size() - static_cast<std::size_t>(columns_)].Assign(text);
}

ByteText WorkTable::GetCell(int row, int column) const { return ByteText(CellView(row, column)); }

void WorkTable::SetCell(int row, int column, ByteText text) {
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
  std::vector<std::int32_t> keys(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) keys[static_cast<std::size_t>(r)] = TextToInteger(CellView(r, keyColumn));
  std::vector<int> order(static_cast<std::size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](int x, int y) {
    return keys[static_cast<std::size_t>(x)] > keys[static_cast<std::size_t>(y)];
  });
  // Row i takes the row that was at order[i]: each cycle of that permutation is followed once,
  // with one row held aside, so that the cells move in place.
  std::vector<bool> placed(static_cast<std::size_t>(rows), false);
  std::vector<Cell> held(static_cast<std::size_t>(columns_));
  for (int start = 0; start < rows; ++start) {
    if (placed[static_cast<std::size_t>(start)]) continue;
    for (int c = 0; c < columns_; ++c) held[static_cast<std::size_t>(c)] = std::move(cells_[Index(start, c)]);
    int i = start;
    for (;;) {
      placed[static_cast<std::size_t>(i)] = true;
      const int from = order[static_cast<std::size_t>(i)];
      if (from == start) break;
      for (int c = 0; c < columns_; ++c) cells_[Index(i, c)] = std::move(cells_[Index(from, c)]);
      i = from;
    }
    for (int c = 0; c < columns_; ++c) cells_[Index(i, c)] = std::move(held[static_cast<std::size_t>(c)]);
  }
}

}  // namespace sumvelo
