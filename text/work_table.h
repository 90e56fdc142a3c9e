// WorkTable: the rows of text cells through which the stages hand results to each other.
// Rows are addressed from 0, columns from 0. Reading outside the table gives the empty text;
// writing or deleting outside it changes nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <new>

#include "text/byte_text.h"

namespace sumvelo {

class WorkTable {
  class Cell;

 public:
  explicit WorkTable(int columns) : columns_(columns) {}

  int ColumnCount() const { return columns_; }

  // DeleteAllRows removes every row.
  void DeleteAllRows() { cells_.clear(); }

  // AppendRow adds a row after the last one, `text` in column 0 and the other cells empty. The
  // new row's index is RowCount() - 1.
  void AppendRow(ByteView text);

  // RowCount returns the number of rows (0 for an empty table).
  int RowCount() const { return static_cast<int>(cells_.size() / static_cast<std::size_t>(columns_)); }

  // GetCell returns the cell's text; the empty text for a row or column that does not exist.
  ByteText GetCell(int row, int column) const;

  // CellView is GetCell without the copy, valid until the table next changes; a SetCell of
  // another cell leaves it valid.
  ByteView CellView(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= columns_) return {};
    return cells_[Index(row, column)].View();
  }

  // CellRef stands for one cell, as ForEachRow and CellAt hand it out: Empty tells whether the
  // cell is empty without reading a text the table keeps apart from its rows; View returns what
  // CellView returns for the cell; Storage returns the address View reads the text from (for a
  // caller that wants it fetched early), nullptr for an empty cell; Location returns the address
  // of the cell itself without reading it (for a caller that wants it fetched before Storage
  // reads it), nullptr for a default CellRef. All four are valid as a CellView of the cell is. A
  // default CellRef (a cell that does not exist) is empty.
  class CellRef {
   public:
    CellRef() = default;
    bool Empty() const;
    ByteView View() const;
    const void* Storage() const;
    const void* Location() const { return cell_; }

   private:
    friend class WorkTable;
    explicit CellRef(const Cell* cell) : cell_(cell) {}
    const Cell* cell_ = nullptr;
  };

  // ForEachRow calls visit(row, a, b) for every row, rows in order, with the CellRefs of the
  // row's cells in columns `columnA` and `columnB` (an empty one for a column that does not
  // exist). It walks the cells in the order the table keeps them, without looking each one up.
  template <typename Visit>
  void ForEachRow(int columnA, int columnB, Visit&& visit) const;

  // CellAt returns the CellRef of the cell at `row` and `column`, found from them rather than in
  // a walk over the rows; a default (empty) one for a row or column that does not exist.
  CellRef CellAt(int row, int column) const {
    if (row < 0 || column < 0 || column >= columns_) return CellRef();
    const std::size_t index = Index(row, column);  // past the last row when not below the size
    return index < cells_.size() ? CellRef(&cells_[index]) : CellRef();
  }

  // SetCell makes the cell hold a copy of `text`; nothing happens for a row or column that
  // does not exist.
  void SetCell(int row, int column, ByteView text);

  // DeleteRow removes the row; the rows after it move up by one. Nothing happens for a row that
  // does not exist.
  void DeleteRow(int row);

  // SortByIntegerKeyDescending reorders the rows, each with all its cells, so that rows whose key
  // cell has the larger TextToInteger value come first. Keys are read once, before any row moves;
  // the key cells are not changed. Rows with equal integer keys keep their relative order.
  void SortByIntegerKeyDescending(int keyColumn);

 private:
  // Cell holds one cell's bytes in 8 bytes: up to 7 of them in place (scores, ranks, sequence
  // numbers), longer texts in a heap block that begins with their byte count. A sentence table
  // row is then 24 bytes and one allocation, where a row of strings would take 120 bytes and
  // four allocations.
  class Cell {
   public:
    Cell() = default;
    explicit Cell(ByteView text) { Assign(text); }
    Cell(const Cell& other) { Assign(other.View()); }
    Cell(Cell&& other) noexcept;
    Cell& operator=(const Cell& other);
    Cell& operator=(Cell&& other) noexcept;
    ~Cell() { Release(); }

    // View returns the cell's bytes, valid while the cell is neither changed nor destroyed.
    ByteView View() const {
      if (bytes_[0] & 1) return ByteView(reinterpret_cast<const char*>(bytes_ + 1), bytes_[0] >> 1);
      const unsigned char* block = Block();
      if (block == nullptr) return {};
      std::uint32_t size;
      std::memcpy(&size, block, sizeof size);
      return ByteView(reinterpret_cast<const char*>(block + sizeof size), size);
    }
    // Assign makes the cell hold a copy of `text`.
    void Assign(ByteView text);
    // Empty tells whether the cell holds no bytes (a text held in a block is never empty).
    bool Empty() const { return bytes_[0] == 1 || (Block() == nullptr && (bytes_[0] & 1) == 0); }
    // Storage returns where View reads the bytes from: the block, or the cell itself.
    const void* Storage() const {
      const unsigned char* block = Block();
      return block != nullptr ? static_cast<const void*>(block) : static_cast<const void*>(bytes_);
    }

   private:
    static constexpr std::size_t kInPlace = 7;
    // A block comes from plain operator new, whose addresses are aligned to at least
    // __STDCPP_DEFAULT_NEW_ALIGNMENT__: their lowest bit is 0, which tells them from the cell's
    // own bytes.
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 2);
    void Release();
    // Block returns the address of the cell's block, or nullptr for a cell in place or empty.
    const unsigned char* Block() const {
      if (bytes_[0] & 1) return nullptr;
      const unsigned char* block;
      std::memcpy(&block, bytes_, sizeof block);
      return block;
    }
    // All zero: the empty cell. Lowest bit of bytes_[0] set: in place, bytes_[0] holding
    // count * 2 + 1 and bytes_[1..count] the text. Else the address of the block (a
    // std::uint32_t byte count, then the bytes), as its 8 bytes.
    unsigned char bytes_[8] = {};
  };
  static_assert(sizeof(Cell) == 8);

  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  int columns_;
  // Row by row, columns_ cells each. A deque grows by small blocks: it never holds the old and
  // the new array at once, nor room for up to as many cells again, as a vector does.
  std::deque<Cell> cells_;
};

inline bool WorkTable::CellRef::Empty() const { return cell_ == nullptr || cell_->Empty(); }
inline ByteView WorkTable::CellRef::View() const { return cell_ == nullptr ? ByteView() : cell_->View(); }
inline const void* WorkTable::CellRef::Storage() const {
  return Empty() ? nullptr : cell_->Storage();
}

template <typename Visit>
void WorkTable::ForEachRow(int columnA, int columnB, Visit&& visit) const {
  const int rows = RowCount();
  auto it = cells_.begin();
  for (int row = 0; row < rows; ++row) {
    const Cell* a = nullptr;
    const Cell* b = nullptr;
    for (int column = 0; column < columns_; ++column, ++it) {
      if (column == columnA) a = &*it;
      if (column == columnB) b = &*it;
    }
    visit(row, CellRef(a), CellRef(b));
  }
}

}  // namespace sumvelo
