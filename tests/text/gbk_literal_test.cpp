#include "text/gbk_literal.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>
#include <utility>

#include "tests/bytes.h"

namespace sumvelo {
namespace {

using test::FromHex;
using test::Hex;
using test::Utf8Of;

TEST(Gbk, RuleCharactersHaveTheirGbkBytes) {
  struct Case {
    const char* utf8;
    const char* hex;
  };
  const Case cases[] = {
      {"与", "D3 EB"},
      {"〓", "A1 FE"},
      {"，", "A3 AC"},
      {"。", "A1 A3"},
      {"的", "B5 C4"},
      {"“", "A1 B0"},
      {"”", "A1 B1"},
      {"、", "A1 A2"},
      {"：", "A3 BA"},
      {"　", "A1 A1"},
      {"说，", "CB B5 A3 AC"},
      {"a，b 1", "61 A3 AC 62 20 31"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Gbk(c.utf8)), Hex(FromHex(c.hex))) << c.utf8;
}

// A character outside the table or a broken UTF-8 sequence is a fault in the program's own
// texts: it is reported and the program ends.
// The compile-time form gives the bytes Gbk gives at run time.
TEST(Gbk, AtCompileTimeEqualsAtRunTime) {
  EXPECT_EQ(Hex(kGbk<"说，">), Hex(Gbk("说，")));
  EXPECT_EQ(Hex(kGbk<"关键词： ">), Hex(Gbk("关键词： ")));
  EXPECT_EQ(Hex(kGbk<"a〓b">), "61 A1 FE 62");
  EXPECT_TRUE(kGbk<"">.empty());
}

TEST(GbkDeathTest, UnknownOrMalformedTextEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Gbk("a\xE4\xB8\xAD"), "missing");  // 中 is not in the table
  EXPECT_DEATH(Gbk("\xE7\x9A"), "malformed");     // 的 cut short
  EXPECT_DEATH(Gbk("\xE7\x1A\x84"), "malformed"); // 的 with an ASCII byte inside
  EXPECT_DEATH(Gbk("\x9A"), "malformed");         // a lone continuation byte
}

// The table is looked up by binary search: it must be sorted, and every entry must be found.
TEST(Gbk, TableIsSortedAndEveryEntryIsFound) {
  const auto table = GbkLiteralTable();
  ASSERT_FALSE(table.empty());
  for (std::size_t k = 1; k < table.size(); ++k) {
    EXPECT_LT(table[k - 1].codePoint, table[k].codePoint) << "entry " << k;
  }
  for (const GbkTableEntry& e : table) {
    EXPECT_GE(e.first, 0x81) << std::hex << static_cast<unsigned>(e.codePoint);
    const ByteText bytes{static_cast<char>(e.first), static_cast<char>(e.second)};
    EXPECT_EQ(Hex(Gbk(Utf8Of(e.codePoint))), Hex(bytes))
        << std::hex << static_cast<unsigned>(e.codePoint);
  }
}

// Reading back: every entry's bytes give its code point, and bytes of no entry give 0, the
// neighbours of entries and ASCII among them.
TEST(GbkLiteralCodePoint, FindsEveryEntryAndNothingElse) {
  for (const GbkTableEntry& e : GbkLiteralTable()) {
    EXPECT_EQ(GbkLiteralCodePoint(e.first, e.second), e.codePoint)
        << std::hex << static_cast<unsigned>(e.codePoint);
  }
  const std::pair<unsigned char, unsigned char> kAbsent[] = {
      {0xD6, 0xD0},  // 中
      {0xA1, 0xA9},  // just before —
      {0xA1, 0xAB},  // just after —
      {0xA3, 0xBC},  // just after ；
      {0xD2, 0xBA},  // just before 一
      {0x81, 0x40}, {0xFE, 0xFE}, {0x00, 0x00}, {'a', 'b'}, {0xA1, 0x00},
  };
  for (const auto& [first, second] : kAbsent) {
    EXPECT_EQ(GbkLiteralCodePoint(first, second), 0u) << std::hex << +first << " " << +second;
  }
}

// Every entry against the C library's GB18030 converter.
TEST(Gbk, TableAgreesWithSystemConverter) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no GB18030 converter";
  for (const GbkTableEntry& e : GbkLiteralTable()) {
    std::string in = Utf8Of(e.codePoint);
    char out[8];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size(), outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    const ByteText bytes{static_cast<char>(e.first), static_cast<char>(e.second)};
    EXPECT_EQ(Hex(ByteView(out, static_cast<std::size_t>(outPtr - out))), Hex(bytes))
        << Utf8Of(e.codePoint);
  }
  iconv_close(cd);
}

}  // namespace
}  // namespace sumvelo
