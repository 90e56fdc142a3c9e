/*
 * Covers the three operations on the workspace's three-column sentence table: sentence, score and
 * sequence number. SplitSentences cuts the marked working text at each mark. It keeps segments of
 * at least 14 bytes, numbers them densely, sets every score to "1" and blanks repeats in place.
 * TrimSentences strips bracket pairs and a short lead-in ending in a comma from each row.
 * RebuildWorkingText joins the rows back into the working text. The final test runs all three in
 * the order a run uses them.
 */
#include "pipeline/sentence_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "stage_support.h"
#include "text/gbk_literal.h"

namespace sumvelo {
namespace {

using test::Column;
using test::FromHex;
using test::Hex;
using test::Rows;
using test::Zh;

// The sentence mark's two bytes, used to build the marked inputs by hand.
const ByteText kMark = FromHex("A1 FE");

// Hex shows an empty cell as "(empty)", which is how the blanked rows appear in the expectations
// below.
std::vector<std::string> HexColumn(const WorkTable& t, int column) {
  std::vector<std::string> out;
  for (const ByteText& cell : Column(t, column)) out.push_back(Hex(cell));
  return out;
}

// controls is declared before ws on purpose. Members are built in declaration order, so ws
// receives controls already constructed.
struct Fixture {
  HeadlessControls controls;
  Workspace ws{controls};

  // Each call replaces the table. The second Split in TextAfterTheLastMarkIsLost leaves zero rows,
  // not the earlier one.
  void Split(const ByteText& marked) {
    ws.workingText = marked;
    SplitSentences(ws);
  }
  // Fills column 0 only and bypasses the splitter's length and repeat rules, so Trim and Rebuild
  // can be given any sentence.
  void SetSentences(const std::vector<ByteText>& sentences) {
    ws.sentenceTable.DeleteAllRows();
    for (const ByteText& s : sentences) ws.sentenceTable.AppendRow(s);
  }
};

// ---------------------------------------------------------------------------------------------
// SplitSentences

TEST(SplitSentences, SegmentOfFourteenBytesIsASentenceThirteenIsNot) {
  Fixture f;
  // Seven Chinese characters (14 bytes) and six plus an ASCII letter (13 bytes).
  const ByteText seven = Zh("今天天气很好。"), thirteen = Zh("a今天天气很好");
  ASSERT_EQ(seven.size(), 14u);
  ASSERT_EQ(thirteen.size(), 13u);
  // The 13-byte segment is dropped. The 14-byte one becomes the only row, so it takes sequence
  // number "1", not "2".
  f.Split(thirteen + kMark + seven + kMark);
  EXPECT_EQ(HexColumn(f.ws.sentenceTable, 0), std::vector<std::string>{Hex(seven)});
  EXPECT_EQ(HexColumn(f.ws.sentenceTable, 1), std::vector<std::string>{"31"});  // "1"
  EXPECT_EQ(HexColumn(f.ws.sentenceTable, 2), std::vector<std::string>{"31"});  // "1"
}

TEST(SplitSentences, TextAfterTheLastMarkIsLost) {
  Fixture f;
  // Only text that ends in a mark forms a segment; the unmarked tail is discarded.
  f.Split(Zh("第一句话已经结束。〓最后一句没有结束"));
  ASSERT_EQ(f.ws.sentenceTable.RowCount(), 1);
  EXPECT_EQ(Hex(f.ws.sentenceTable.GetCell(0, 0)), Hex(Zh("第一句话已经结束。")));

  f.Split(Zh("没有任何句子标记的一段文字"));
  EXPECT_EQ(f.ws.sentenceTable.RowCount(), 0);
}

// Dropped segments (empty, short) take no sequence number; every row gets score "1".
TEST(SplitSentences, SequenceNumbersStayDense) {
  Fixture f;
  // Of the eight segments, the two empty ones, the 4-byte one, the 2-byte "。" and the 2-byte one
  // are dropped. The three long ones get 1, 2 and 3.
  f.Split(Zh("〓〓短句〓第一句话足够长了。〓。〓第二句话也够长了。〓好〓第三句话还是够长。〓"));
  EXPECT_EQ(HexColumn(f.ws.sentenceTable, 0),
            (std::vector<std::string>{Hex(Zh("第一句话足够长了。")), Hex(Zh("第二句话也够长了。")),
                                      Hex(Zh("第三句话还是够长。"))}));
  EXPECT_EQ(Column(f.ws.sentenceTable, 1), (std::vector<ByteText>{"1", "1", "1"}));
  EXPECT_EQ(Column(f.ws.sentenceTable, 2), (std::vector<ByteText>{"1", "2", "3"}));
}

// The mark is looked for at every byte: 啊 (B0 A1) followed by a character whose first byte is
// FE (FE 50) holds A1 FE across the two, and the text is cut inside both characters.
TEST(SplitSentences, MarkBytesAcrossTwoCharactersCut) {
  Fixture f;
  const ByteText head = Zh("一二三四五六七");                      // 14 bytes
  const ByteText tail = FromHex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D");  // 13 bytes
  // The cut splits the pair of characters. Row 0 is head plus B0, 15 bytes. Row 1 is 50 plus tail,
  // 1 + 13 = 14 bytes, so it just reaches the length limit.
  f.Split(head + FromHex("B0 A1 FE 50") + tail + kMark);
  ASSERT_EQ(f.ws.sentenceTable.RowCount(), 2);
  EXPECT_EQ(Hex(f.ws.sentenceTable.GetCell(0, 0)), Hex(head + FromHex("B0")));  // lone first byte
  EXPECT_EQ(Hex(f.ws.sentenceTable.GetCell(1, 0)), Hex(FromHex("50") + tail));  // lone second byte
}

TEST(SplitSentences, RepeatsAreBlankedButKeepTheirRow) {
  Fixture f;
  const ByteText a = Zh("这一句话会重复出现。"), b = Zh("这一句话只出现一次。");
  // Numbering happens before blanking, so the two later copies of a keep their numbers 3 and 4
  // with an empty cell.
  f.Split(a + kMark + b + kMark + a + kMark + a + kMark);
  EXPECT_EQ(HexColumn(f.ws.sentenceTable, 0),
            (std::vector<std::string>{Hex(a), Hex(b), "(empty)", "(empty)"}));
  EXPECT_EQ(Column(f.ws.sentenceTable, 1), (std::vector<ByteText>{"1", "1", "1", "1"}));
  EXPECT_EQ(Column(f.ws.sentenceTable, 2), (std::vector<ByteText>{"1", "2", "3", "4"}));
}

// Equality is byte for byte: sentences that differ only in letter case are both kept.
TEST(SplitSentences, RepeatsDifferingInCaseAreKept) {
  Fixture f;
  f.Split(ByteText("The market rose.") + kMark + "the market rose." + kMark);
  EXPECT_EQ(Column(f.ws.sentenceTable, 0),
            (std::vector<ByteText>{"The market rose.", "the market rose."}));
}

// The set-based blanking against the pairwise comparison, on tables drawn from a few texts
// (empty cells and case variants included) so that repeats are frequent.
TEST(BlankRepeatedSentences, AgreesWithTheLiteralComparisonOnGeneratedTables) {
  // A small pool makes repeats likely. It includes "" and an upper/lower pair, so empty cells and
  // case differences both reach both forms.
  const std::vector<ByteText> pool = {"", "aaaaaaaaaaaaaa", "AAAAAAAAAAAAAA", Zh("重复的句子出现了。"),
                                      Zh("另一个句子出现了。"), "bbbbbbbbbbbbbbbb"};
  // A fixed seed makes a failing round reproducible.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 2000; ++round) {
    // Row counts from 0 to 8, so the empty table is covered too.
    const int n = static_cast<int>(rng() % 9);
    WorkTable fast(3), literal(3);
    for (int r = 0; r < n; ++r) {
      const ByteText& s = pool[rng() % pool.size()];
      // Both tables receive the same rows, so any later difference comes from the blanking alone.
      for (WorkTable* t : {&fast, &literal}) {
        t->AppendRow(s);
        t->SetCell(r, 1, "1");
        t->SetCell(r, 2, std::to_string(r + 1));
      }
    }
    // Captured before the in-place blanking, so the failure message can show the input.
    const std::string before = Rows(fast);
    BlankRepeatedSentences(fast);
    BlankRepeatedSentencesLiteral(literal);
    ASSERT_EQ(Rows(fast), Rows(literal)) << "table before:\n" << before;
  }
}

// ---------------------------------------------------------------------------------------------
// TrimSentences

TEST(TrimSentences, ChineseBracketsLeadInsAndTheirOrder) {
  struct Case {
    const char* name;
    const char* sentence;
    const char* expected;
  };
  // Full-width pairs are removed before ASCII pairs; at most two full-width pairs and four ASCII
  // pairs go. Removal stops when the next closing bracket comes before an opening one. A
  // full-width comma starting at byte 9 or earlier, counted after bracket removal, cuts everything
  // up to and including it. For example, "一二三四，" puts the comma at bytes 9 to 10.
  const Case cases[] = {
      {"full-width pair, then ASCII pair", "甲（注释）乙丙(note)丁。", "甲乙丙丁。"},
      {"two full-width pairs go, a third stays", "甲（一）乙（二）丙（三）丁。", "甲乙丙（三）丁。"},
      {"four ASCII pairs go, a fifth stays", "甲(1)乙(2)丙(3)丁(4)戊(5)己。", "甲乙丙丁戊(5)己。"},
      {"closing before opening: unchanged", "甲）乙（丙丁戊己。", "甲）乙（丙丁戊己。"},
      {"opening without closing: unchanged", "甲（乙丙丁戊己庚。", "甲（乙丙丁戊己庚。"},
      {"ASCII closing before opening: unchanged", "甲)乙(丙)丁戊己。", "甲)乙(丙)丁戊己。"},
      {"ASCII opening without closing: unchanged", "甲(乙丙丁戊己庚。", "甲(乙丙丁戊己庚。"},
      {"first pair removed, then the rest is out of order", "(a)b)c(d甲乙丙丁。", "b)c(d甲乙丙丁。"},
      {"comma at byte 9 is a lead-in", "一二三四，五六七八九十。", "五六七八九十。"},
      {"comma at byte 10 is not", "a一二三四，五六七八九。", "a一二三四，五六七八九。"},
      {"comma at byte 11 is not", "一二三四五，六七八九十。", "一二三四五，六七八九十。"},
      {"only the first comma counts", "一，二三，四五六七八九。", "二三，四五六七八九。"},
      {"lead-in looked for after the brackets", "甲（很长很长的注释）乙，丙丁戊己庚辛。",
       "丙丁戊己庚辛。"},
      {"comma as the last bytes leaves an empty sentence", "一二三四，", ""},
      {"ASCII comma is no Chinese lead-in", "一二,三四五六七八九十。", "一二,三四五六七八九十。"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.SetSentences({Zh(c.sentence)});
    TrimSentences(f.ws, TextLanguage::Chinese);
    EXPECT_EQ(Hex(f.ws.sentenceTable.GetCell(0, 0)), Hex(Zh(c.expected))) << c.name;
  }
}

TEST(TrimSentences, EnglishBracketsAndLeadIns) {
  struct Case {
    const char* name;
    ByteText sentence;
    ByteText expected;
  };
  // In English only ASCII pairs are removed, and the spaces on both sides of the pair stay. A
  // lead-in ends at an ASCII comma at byte 20 or earlier. The cut also takes the byte after the
  // comma, which is why "Yesterday1,prices" loses the "p".
  const Case cases[] = {
      {"ASCII pair", "Prices (in dollars) rose.", "Prices  rose."},
      {"full-width brackets stay in English", Zh("Prices（注）rose (a) well."), Zh("Prices（注）rose  well.")},
      {"ten-letter lead-in, comma at byte 11", "Yesterday1, prices rose.", "prices rose."},
      {"comma directly followed by a letter loses it", "Yesterday1,prices rose.", "rices rose."},
      {"comma at byte 20 is a lead-in", "abcdefghijklmnopqrs, prices rose.", "prices rose."},
      {"comma at byte 21 is not", "abcdefghijklmnopqrst, prices rose.", "abcdefghijklmnopqrst, prices rose."},
      {"comma as the last byte", "Well,", ""},
      {"comma and one byte at the end", "Well, ", ""},
      {"closing before opening: unchanged", "a) b (c) d e f g h", "a) b (c) d e f g h"},
      {"Chinese comma is no English lead-in", Zh("Well，prices rose."), Zh("Well，prices rose.")},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.SetSentences({c.sentence});
    TrimSentences(f.ws, TextLanguage::English);
    EXPECT_EQ(Hex(f.ws.sentenceTable.GetCell(0, 0)), Hex(c.expected)) << c.name;
  }
}

// Every row is trimmed; rows never go away, even when trimming empties them; scores and sequence
// numbers stay.
TEST(TrimSentences, KeepsEveryRowAndItsOtherColumns) {
  Fixture f;
  // "好好，" is 6 bytes and is dropped at split. The bracketed segment is 2 + 18 = 20 bytes and is
  // kept. Trimming then empties it completely, but its row and "2" remain.
  f.Split(Zh("一二三四，五六七八九十。〓好好，〓") + Zh("(一二三四五六七八九)〓一二三四五六七八九十。〓"));
  ASSERT_EQ(f.ws.sentenceTable.RowCount(), 3);
  TrimSentences(f.ws, TextLanguage::Chinese);
  EXPECT_EQ(HexColumn(f.ws.sentenceTable, 0),
            (std::vector<std::string>{Hex(Zh("五六七八九十。")), "(empty)",
                                      Hex(Zh("一二三四五六七八九十。"))}));
  EXPECT_EQ(Column(f.ws.sentenceTable, 1), (std::vector<ByteText>{"1", "1", "1"}));
  EXPECT_EQ(Column(f.ws.sentenceTable, 2), (std::vector<ByteText>{"1", "2", "3"}));
}

// ---------------------------------------------------------------------------------------------
// RebuildWorkingText

TEST(RebuildWorkingText, JoinsRowsWithoutSeparatorAndDropsMarks) {
  Fixture f;
  // Checks that the old working text is replaced, not appended to.
  f.ws.workingText = "left over";
  // The empty row adds nothing, and the mark inside the third row disappears from the joined text.
  f.SetSentences({Zh("甲乙。"), "", Zh("丙〓丁！"), "end."});
  RebuildWorkingText(f.ws);
  EXPECT_EQ(Hex(f.ws.workingText), Hex(Zh("甲乙。丙丁！end.")));

  f.SetSentences({});
  RebuildWorkingText(f.ws);
  EXPECT_EQ(f.ws.workingText, "");
}

// The three operations in their order on a marked Chinese text.
TEST(SentenceTable, SplitTrimRebuildInOrder) {
  Fixture f;
  // At split, "据说。" (6 bytes) is dropped, the fourth segment is blanked as a repeat of the first,
  // and "尾巴" is lost. Trimming then removes （锂电）, after which the comma of "专家认为，" sits at byte 9
  // and the lead-in goes. Repeats are therefore found on untrimmed text.
  f.Split(Zh("专家认为，电池技术（锂电）很重要。〓据说。〓今天的天气很好啊。〓专家认为，电池技术（锂电）很重要。〓尾巴"));
  TrimSentences(f.ws, TextLanguage::Chinese);
  RebuildWorkingText(f.ws);
  EXPECT_EQ(HexColumn(f.ws.sentenceTable, 0),
            (std::vector<std::string>{Hex(Zh("电池技术很重要。")), Hex(Zh("今天的天气很好啊。")),
                                      "(empty)"}));
  EXPECT_EQ(Hex(f.ws.workingText), Hex(Zh("电池技术很重要。今天的天气很好啊。")));
}

}  // namespace
}  // namespace sumvelo
