// WorkTable: the rows of text cells through which the stages hand results to each other.
// Rows are addressed from 0, columns from 0. Reading outside the table gives the empty text;
// writing or deleting outside it changes nothing.
#pragma once

#include <cstdint>
#include <deque>

#include "text/byte_text.h"

namespace sumvelo {

class WorkTable {
 public:
  explicit WorkTable(int columns) : columns_(columns) {}

  int ColumnCount() const { return columns_; }

  // DeleteAllRows removes every row.
  void DeleteAllRows() { cells_.clear(); }

  // AppendRow adds a row after the last one, `text` in column 0 and the other cells empty. The
  // new row's index is RowCount() - 1.
  void AppendRow(ByteText text);

  // RowCount returns the number of rows (0 for an empty table).
  int RowCount() const { return static_cast<int>(cells_.size() / static_cast<std::size_t>(columns_)); }

  // GetCell returns the cell's text; the empty text for a row or column that does not exist.
  ByteText GetCell(int row, int column) const;

  // CellView is GetCell without the copy, valid until the table next changes; a SetCell of
  // another cell leaves it valid.
  ByteView CellView(int row, int column) const;

  // SetCell makes the cell hold a copy of `text`; nothing happens for a row or column that
  // does not exist.
  void SetCell(int row, int column, ByteText text);

  // DeleteRow removes the row; the rows after it move up by one. Nothing happens for a row that
  // does not exist.
  void DeleteRow(int row);

  // SortByIntegerKeyDescending reorders the rows, each with all its cells, so that rows whose key
  // cell has the larger TextToInteger value come first. Keys are read once, before any row moves;
  // the key cells are not changed. Rows with equal integer keys keep their relative order.
  void SortByIntegerKeyDescending(int keyColumn);

 private:
  // Cell holds one cell's bytes in 16 bytes: up to 15 of them in place (numbers, short terms),
  // longer texts in a heap block of exactly their size. A sentence table row is then three
  // cells and one allocation, where a row of strings would take four allocations and 100 bytes
  // more.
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
    ByteView View() const;
    // Assign makes the cell hold a copy of `text`.
    void Assign(ByteView text);

   private:
    static constexpr unsigned char kOnHeap = 0xFF;
    static constexpr std::size_t kInPlace = 15;
    void Release();
    // In place: the bytes, then tag_ = their count. On the heap: the block's address and the
    // byte count (std::uint32_t, for texts under 4 GiB) copied into bytes_, tag_ = kOnHeap.
    char bytes_[kInPlace] = {};
    unsigned char tag_ = 0;
  };
  static_assert(sizeof(Cell) == 16);

  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  int columns_;
  // Row by row, columns_ cells each. A deque grows by small blocks: it never holds the old and
  // the new array at once, nor room for up to as many cells again, as a vector does.
  std::deque<Cell> cells_;
};

}  // namespace sumvelo
