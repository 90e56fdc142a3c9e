#include "text/work_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/numbers.h"

namespace sumvelo {
namespace {

using Rows = std::vector<std::vector<ByteText>>;

// Every cell of every row, as the table shows them.
Rows Contents(const WorkTable& t) {
  Rows rows;
  for (int r = 0; r < t.RowCount(); ++r) {
    std::vector<ByteText> row;
    for (int c = 0; c < t.ColumnCount(); ++c) row.push_back(t.GetCell(r, c));
    rows.push_back(row);
  }
  return rows;
}

// A table holding `rows` (each row as wide as the table).
WorkTable TableOf(int columns, const Rows& rows) {
  WorkTable t(columns);
  for (const auto& row : rows) {
    t.AppendRow(row[0]);
    for (int c = 1; c < columns; ++c) {
      t.SetCell(t.RowCount() - 1, c, row[static_cast<std::size_t>(c)]);
    }
  }
  return t;
}

TEST(WorkTable, ReadingOutsideGivesEmptyText) {
  WorkTable empty(3);
  EXPECT_EQ(empty.RowCount(), 0);
  EXPECT_EQ(empty.GetCell(0, 0), "");
  EXPECT_EQ(empty.GetCell(-1, 0), "");

  const WorkTable t = TableOf(3, {{"A", "1", "x"}, {"B", "2", "y"}});
  struct Case {
    int row, column;
    ByteText expected;
  };
  const Case cases[] = {
      {0, 0, "A"}, {1, 2, "y"}, {-1, 0, ""}, {2, 0, ""}, {-1, 1, ""}, {2, 2, ""}, {100, 0, ""},
      {0, 3, ""},  {0, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.GetCell(c.row, c.column), c.expected) << c.row << "," << c.column;
  }
}

TEST(WorkTable, WritingOrDeletingOutsideChangesNothing) {
  WorkTable t = TableOf(3, {{"A", "1", "x"}, {"B", "2", "y"}});
  const Rows before = Contents(t);
  t.SetCell(2, 0, "new");  // row index RowCount
  t.SetCell(-1, 1, "new");
  t.SetCell(0, 3, "new");
  t.DeleteRow(2);
  t.DeleteRow(-1);
  EXPECT_EQ(Contents(t), before);
  EXPECT_EQ(t.RowCount(), 2);

  WorkTable empty(2);
  empty.SetCell(0, 0, "x");
  empty.DeleteRow(0);
  EXPECT_EQ(empty.RowCount(), 0);
}

TEST(WorkTable, AppendRowFillsColumnZeroOnly) {
  WorkTable t = TableOf(3, {{"A", "1", "x"}});
  const ByteText sentence = std::string(1500, 'a') + "\xD6\xD0\xA1\xA3";  // long cells stay whole
  t.AppendRow(sentence);
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.GetCell(1, 0), sentence);
  EXPECT_EQ(t.GetCell(1, 1), "");
  EXPECT_EQ(t.GetCell(1, 2), "");
  EXPECT_EQ(t.GetCell(0, 1), "1");
  t.SetCell(1, 2, "7");
  EXPECT_EQ(t.GetCell(1, 2), "7");
  t.AppendRow("");
  EXPECT_EQ(t.RowCount(), 3);
  EXPECT_EQ(t.GetCell(2, 0), "");
}

// Cells of up to 7 bytes are kept in place and longer ones apart: texts on both sides of that
// edge, overwritten by each other, written from the cell's own bytes, and copied with the table.
TEST(WorkTable, CellsKeepTextsOfEveryLength) {
  const std::vector<ByteText> texts = {"", "1", "\xFF", std::string(6, 'a'), std::string(7, '\x81'),
                                       std::string(8, 'c'), std::string(9, 'd'),
                                       std::string(300, 'e') + "\xB5\xC4"};
  for (const ByteText& first : texts) {
    for (const ByteText& second : texts) {
      WorkTable t(3);
      t.AppendRow(first);
      t.SetCell(0, 2, first);
      EXPECT_EQ(t.GetCell(0, 0), first);
      t.SetCell(0, 0, second);
      EXPECT_EQ(t.GetCell(0, 0), second) << first.size() << " then " << second.size();
      EXPECT_EQ(t.GetCell(0, 2), first);
      t.SetCell(0, 0, ByteText(t.CellView(0, 0)));
      EXPECT_EQ(t.GetCell(0, 0), second);

      WorkTable copy = t;  // a copy owns its cells: changing it leaves the original
      copy.SetCell(0, 0, "x");
      copy.DeleteAllRows();
      EXPECT_EQ(t.GetCell(0, 0), second);
      EXPECT_EQ(t.GetCell(0, 2), first);
      copy = t;
      EXPECT_EQ(copy.GetCell(0, 2), first);
    }
  }
}

// The sentence scoring reads a sentence through a view while it writes the row's score.
TEST(WorkTable, CellViewOutlivesSetCellOfAnotherCell) {
  const ByteText sentence = std::string(40, 's');
  WorkTable t(3);
  t.AppendRow(sentence);
  t.AppendRow("short");
  const ByteView view = t.CellView(0, 0);
  t.SetCell(0, 1, std::string(50, '9'));
  t.SetCell(1, 0, std::string(60, 't'));
  EXPECT_EQ(view, sentence);
}

TEST(WorkTable, DeleteRowMovesLaterRowsUp) {
  WorkTable t = TableOf(2, {{"A", "1"}, {"B", "2"}, {"C", "3"}});
  t.DeleteRow(0);
  EXPECT_EQ(Contents(t), (Rows{{"B", "2"}, {"C", "3"}}));
  t.DeleteRow(1);
  EXPECT_EQ(Contents(t), (Rows{{"B", "2"}}));
  t.AppendRow("D");
  t.DeleteAllRows();
  EXPECT_EQ(t.RowCount(), 0);
  EXPECT_EQ(t.GetCell(0, 0), "");
}

TEST(WorkTable, SortByIntegerKeyDescendingCases) {
  struct Case {
    std::vector<ByteText> keys;      // column 1 of rows 0, 1, 2, ... in order
    std::vector<int> expectedOrder;  // the original row indices after the sort
  };
  const Case cases[] = {
      {{"3", "12", "7"}, {1, 2, 0}},          // integers, not text order
      {{"2.9", "-1", ""}, {0, 2, 1}},         // '' is key 0
      {{}, {}},
      {{"5"}, {0}},
      // Only the integer part counts, and equal integers keep their order.
      {{"4.2", "4.9", "4", "1.5e+013", "abc", "", "-0", "0.3333333333333"},
       {0, 1, 2, 3, 4, 5, 6, 7}},
      {{"1", "2", "1", "2", "1"}, {1, 3, 0, 2, 4}},
      {{"-3", "-10", "-3.7", "0"}, {3, 0, 2, 1}},
      {{"\xA3\xB9", "10", "8"}, {1, 0, 2}},  // a full-width ９ is 9
      {{"999998", "999999", "999997"}, {1, 0, 2}},
  };
  for (const Case& c : cases) {
    Rows rows;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      rows.push_back({ByteText("s").append(std::to_string(i)), c.keys[i],
                      ByteText("n").append(std::to_string(i))});
    }
    WorkTable t = TableOf(3, rows);
    t.SortByIntegerKeyDescending(1);
    Rows expected;
    for (int i : c.expectedOrder) expected.push_back(rows[static_cast<std::size_t>(i)]);
    // Every cell moves with its row, and the key texts are left as they were.
    std::string keys;
    for (const ByteText& k : c.keys) keys.append("'").append(k).append("' ");
    EXPECT_EQ(Contents(t), expected) << keys;
  }
}

// Many rows with few distinct keys, so that ties are common: the sort must give the stable
// order by the keys as they were read before the sort, with every row whole.
TEST(WorkTable, SortMatchesStableReferenceOnRandomTables) {
  const std::vector<ByteText> keyTexts = {"", "0", "1", "1.9", "2", "-1", "-1.5", "12", "3e5",
                                          "x", " 7", "7", "\xA3\xB7", "100", "99.99"};
  std::mt19937 rng(5);
  // Short and long tables (sorted in different buffers), with few and many columns.
  for (int round = 0; round < 300; ++round) {
    const int n = static_cast<int>(rng() % (round % 3 == 0 ? 200 : 70));
    const int columns = 2 + static_cast<int>(rng() % 5);
    const int keyColumn = static_cast<int>(rng() % static_cast<unsigned>(columns));
    Rows rows;
    for (int i = 0; i < n; ++i) {
      std::vector<ByteText> row = {ByteText("s").append(std::to_string(i))};
      for (int c = 1; c < columns; ++c) row.push_back(keyTexts[rng() % keyTexts.size()]);
      rows.push_back(row);
    }
    WorkTable t = TableOf(columns, rows);
    t.SortByIntegerKeyDescending(keyColumn);
    Rows expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& x, const auto& y) {
      return TextToInteger(x[static_cast<std::size_t>(keyColumn)]) >
             TextToInteger(y[static_cast<std::size_t>(keyColumn)]);
    });
    ASSERT_EQ(Contents(t), expected) << "round " << round << ", key column " << keyColumn;
  }
}


// ForEachRow against CellView, on a table whose rows straddle the blocks the cells are kept in,
// with cells empty from the start, emptied after holding a long text, short and long, and
// after rows were deleted and the table sorted.
TEST(WorkTable, ForEachRowHandsOutTheCellsOfEveryRowInOrder) {
  std::mt19937 random(7);
  WorkTable t(3);
  for (int r = 0; r < 500; ++r) {
    auto text = [&random](int length) { return ByteText(static_cast<std::size_t>(length), static_cast<char>('a' + random() % 26)); };
    const int lengths[] = {0, 1, 6, 7, 8, 9, 40};
    t.AppendRow(text(lengths[random() % 7]));
    t.SetCell(r, 1, text(lengths[random() % 7]));
    t.SetCell(r, 2, std::to_string(random() % 1000));
    if (r % 5 == 0) t.SetCell(r, 0, "");  // a long or short text blanked
  }
  for (int r = 0; r < 40; ++r) t.DeleteRow(static_cast<int>(random() % 300));
  t.SortByIntegerKeyDescending(2);

  struct Case {
    int a, b;
  };
  for (const Case c : {Case{0, 2}, Case{2, 0}, Case{1, 1}, Case{0, 3}, Case{-1, 1}}) {
    SCOPED_TRACE(::testing::Message() << "columns " << c.a << ", " << c.b);
    int expected = 0;
    t.ForEachRow(c.a, c.b, [&](int row, WorkTable::CellRef a, WorkTable::CellRef b) {
      ASSERT_EQ(row, expected++);
      for (const auto& [ref, column] : {std::pair{a, c.a}, std::pair{b, c.b}}) {
        const ByteView view = t.CellView(row, column);
        EXPECT_EQ(ref.View(), view);
        EXPECT_EQ(ref.Empty(), view.empty());
        EXPECT_EQ(ref.Storage() == nullptr, view.empty());
        if (!view.empty()) EXPECT_EQ(ref.View().data(), view.data());
        // The same cell, found by its row and column.
        const WorkTable::CellRef at = t.CellAt(row, column);
        EXPECT_EQ(at.Location(), ref.Location());
        EXPECT_EQ(at.Location() == nullptr, column < 0 || column >= t.ColumnCount());
        EXPECT_EQ(at.Storage(), ref.Storage());
        EXPECT_EQ(at.View(), view);
      }
    });
    EXPECT_EQ(expected, t.RowCount());
  }
  for (const auto& [row, column] : {std::pair{-1, 0}, std::pair{t.RowCount(), 0}, std::pair{0, -1},
                                    std::pair{0, 3}}) {
    const WorkTable::CellRef outside = t.CellAt(row, column);
    EXPECT_TRUE(outside.Empty()) << row << ", " << column;
    EXPECT_EQ(outside.Location(), nullptr) << row << ", " << column;
  }
  // Other cells, other locations.
  EXPECT_NE(t.CellAt(0, 0).Location(), t.CellAt(1, 0).Location());
  EXPECT_NE(t.CellAt(0, 0).Location(), t.CellAt(0, 1).Location());
  int calls = 0;
  WorkTable(2).ForEachRow(0, 1, [&calls](int, WorkTable::CellRef, WorkTable::CellRef) { ++calls; });
  EXPECT_EQ(calls, 0);
  const WorkTable::CellRef none;
  EXPECT_TRUE(none.Empty());
  EXPECT_TRUE(none.View().empty());
  EXPECT_EQ(none.Storage(), nullptr);
  EXPECT_EQ(none.Location(), nullptr);
}

}  // namespace
}  // namespace sumvelo
