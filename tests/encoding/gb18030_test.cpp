#include "encoding/gb18030.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/bytes.h"
#include "text/gbk_literal.h"

namespace sumvelo::encoding {
namespace {

using test::Hex;
using test::Utf8Of;

// The reference: a plain iconv call, for comparing single characters.
std::string IconvToGb18030(const std::string& utf8) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8;
  char out[16];
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(rc, static_cast<std::size_t>(-1)) << "iconv refused " << Hex(utf8);
  return std::string(out, static_cast<std::size_t>(outPtr - out));
}

struct Conversion {
  std::string utf8;
  std::string gb;
};

TEST(Utf8ToGb18030, ConvertsAndRoundTrips) {
  const Conversion kCases[] = {
      {"", ""},
      {"The summary, 2012.", "The summary, 2012."},
      {"中文的摘要", "\xD6\xD0\xCE\xC4\xB5\xC4\xD5\xAA\xD2\xAA"},
      {"关键词：", "\xB9\xD8\xBC\xFC\xB4\xCA\xA3\xBA"},
      {"〓", "\xA1\xFE"},
      {"€", "\xA2\xE3"},                                   // outside GBK's two-byte area in CP936
      {"😀", "\x94\x39\xFC\x36"},                         // U+1F600, four bytes
      {"a😀b中", "a\x94\x39\xFC\x36" "b\xD6\xD0"},
      {"\xEF\xBF\xBD", "\x84\x31\xA4\x37"},               // U+FFFD
      {"\xC3\xA9", "\xA8\xA6"},                           // é
      {"\xC2\x80", "\x81\x30\x81\x30"},                   // U+0080, first four-byte code
      {"\xF4\x8F\xBF\xBF", "\xE3\x32\x9A\x35"},           // U+10FFFF, last four-byte code
  };
  for (const Conversion& c : kCases) {
    EXPECT_EQ(Hex(Utf8ToGb18030(c.utf8)), Hex(c.gb)) << c.utf8;
    EXPECT_EQ(Gb18030ToUtf8(c.gb), c.utf8) << Hex(c.gb);
  }
}

TEST(Utf8ToGb18030, EveryScalarValueRoundTrips) {
  // Everything outside the private-use area converts both ways in one text.
  std::string all;
  for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xE000 && cp <= 0xF8FF)) continue;
    all += Utf8Of(cp);
  }
  std::string gb = Utf8ToGb18030(all);
  EXPECT_EQ(FindInvalidGb18030(gb), std::nullopt);
  std::string back = Gb18030ToUtf8(gb);
  ASSERT_EQ(back.size(), all.size());
  EXPECT_TRUE(back == all);
}

TEST(Utf8ToGb18030, PrivateUseRoundTripsOrBecomesReplacement) {
  // The C library leaves a few private-use code points (those GB18030-2005 later gave to real
  // characters) without a form; they must become U+FFFD and not stop or shift the conversion.
  int replaced = 0;
  for (char32_t cp = 0xE000; cp <= 0xF8FF; ++cp) {
    std::string text = "a";  // built in steps: GCC 12 warns wrongly about "a" + s + "b"
    text += Utf8Of(cp);
    text += 'b';
    std::string gb = Utf8ToGb18030(text);
    if (gb == "a\x84\x31\xA4\x37" "b") {
      ++replaced;
      continue;
    }
    EXPECT_EQ(Gb18030ToUtf8(gb), text) << "U+" << std::hex << static_cast<unsigned>(cp);
  }
  EXPECT_LT(replaced, 100);
}

TEST(Utf8ToGb18030, IllFormedPartsBecomeReplacement) {
  const std::string kR = "\x84\x31\xA4\x37";
  const Conversion kCases[] = {
      {"a\xC0\x80" "b", "a" + kR + kR + "b"},      // overlong NUL: two bytes, neither can start
      {"\xED\xA0\x80", kR + kR + kR},              // a surrogate: ED cannot go on with A0
      {"\xE4\xB8" "A", kR + "A"},                  // 中 cut after two bytes: one replacement
      {"x\xE4\xB8", "x" + kR},                     // cut at the end
      {"\xFF\xD6\xD0", kR + kR + kR},              // GBK bytes read as UTF-8
      {"\xF0\x9F\x98", kR},                        // 😀 cut after three bytes
  };
  for (const Conversion& c : kCases) {
    EXPECT_EQ(Hex(Utf8ToGb18030(c.utf8)), Hex(c.gb)) << Hex(c.utf8);
  }
}

TEST(FindInvalidUtf8, GivesOffsetOfFirstBadByte) {
  const struct {
    std::string text;
    std::optional<std::size_t> offset;
  } kCases[] = {
      {"", std::nullopt},
      {"plain ASCII\r\n", std::nullopt},
      {"中文😀\xEF\xBF\xBD", std::nullopt},
      {"\xF4\x8F\xBF\xBF", std::nullopt},     // U+10FFFF
      {"\xED\x9F\xBF", std::nullopt},         // U+D7FF, just below the surrogates
      {"ab\xC0\x80", 2},                      // overlong two-byte
      {"\xC1\xBF", 0},                        // overlong two-byte
      {"\xE0\x9F\xBF", 0},                    // overlong three-byte
      {"\xF0\x8F\xBF\xBF", 0},                // overlong four-byte
      {"中\xED\xA0\x80", 3},                  // high surrogate
      {"\xED\xBF\xBF", 0},                    // low surrogate
      {"\xF4\x90\x80\x80", 0},                // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"x\x80", 1},                           // lone continuation byte
      {"中\xE4\xB8", 3},                      // truncated at the end
      {"\xE4\xB8" "A", 0},                    // truncated before ASCII
      {"😀\xF0\x9F\x98", 4},                  // four-byte sequence cut
      {"ok\xFF", 2},
      {"\xD6\xD0\xCE\xC4", 0},                // GBK bytes of 中文
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FindInvalidUtf8(c.text), c.offset) << Hex(c.text);
  }
}

TEST(FindInvalidGb18030, GivesOffsetOfFirstBadByte) {
  const struct {
    std::string text;
    std::optional<std::size_t> offset;
  } kCases[] = {
      {"", std::nullopt},
      {"abc\r\n", std::nullopt},
      {"\xD6\xD0\xCE\xC4", std::nullopt},
      {"\x94\x39\xFC\x36", std::nullopt},
      {"\xA2\xE3", std::nullopt},
      {"ab\x80", 2},            // the CP936 euro byte is not GB18030
      {"\xFF", 0},
      {"x\xD6", 1},             // first byte only, at the end
      {"\xD6\xD0\xD6" " ", 2},  // a first byte before a space
      {"\xD6" "A", std::nullopt},    // A is a valid second byte
      {"\x81\x30", 0},          // four-byte character cut after two
      {"\x94\x39\xFC", 0},      // cut after three
      {"\x81\x30" "AB", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FindInvalidGb18030(c.text), c.offset) << Hex(c.text);
  }
}

TEST(Gb18030ToUtf8, UndecodableBytesBecomeReplacementAndDecodingGoesOn) {
  const Conversion kCases[] = {
      {"中\xEF\xBF\xBD", "\xD6\xD0\xD6"},          // a summary cut after a first byte
      {"\xEF\xBF\xBD" " 中", "\xD6" " \xD6\xD0"},  // the byte after the cut decodes again
      {"a\xEF\xBF\xBD" "b", "a\x80" "b"},
      {"\xEF\xBF\xBD\xEF\xBF\xBD", "\xFF\xFF"},
      {"\xEF\xBF\xBD", "\x94\x39\xFC"},            // four-byte character cut at the end: one
      {"\xEF\xBF\xBD", "\x94\x39"},
      {"\xEF\xBF\xBD" "0A", "\x81\x30" "A"},       // not a four-byte character after all
      {"\xEF\xBF\xBD\r\n", "\xD6\r\n"},
  };
  for (const Conversion& c : kCases) {
    EXPECT_EQ(Hex(Gb18030ToUtf8(c.gb)), Hex(c.utf8)) << Hex(c.gb);
  }
}

TEST(BodyToEngine, LineBreaksBecomeCrLfAndBomIsDropped) {
  const Conversion kCases[] = {
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"\n\n", "\r\n\r\n"},
      {"\r\r\n\n\r", "\r\n\r\n\r\n\r\n"},
      {"中\n文\n", "\xD6\xD0\r\n\xCE\xC4\r\n"},
      {"\xEF\xBB\xBF的", "\xB5\xC4"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", "\x84\x31\x95\x33"},  // only one mark is dropped
      {"a\xEF\xBB\xBF", "a\x84\x31\x95\x33"},            // and only at the start
  };
  for (const Conversion& c : kCases) {
    EXPECT_EQ(Hex(BodyToEngine(c.utf8)), Hex(c.gb)) << Hex(c.utf8);
  }
}

TEST(TitleToEngine, KeepsTextBeforeFirstLineBreak) {
  const Conversion kCases[] = {
      {"标题", "\xB1\xEA\xCC\xE2"},
      {"标题\n正文", "\xB1\xEA\xCC\xE2"},
      {"标题\r\n正文", "\xB1\xEA\xCC\xE2"},
      {"标题\r正文", "\xB1\xEA\xCC\xE2"},
      {"\n标题", ""},
      {"\xEF\xBB\xBFTitle\n", "Title"},
      {"", ""},
  };
  for (const Conversion& c : kCases) {
    EXPECT_EQ(Hex(TitleToEngine(c.utf8)), Hex(c.gb)) << Hex(c.utf8);
  }
}

TEST(FromGb18030, KeepsBytesAndNormalizesLineBreaks) {
  EXPECT_EQ(Hex(BodyFromGb18030("\xD6\xD0\n\xCE\xC4\r\x94\x39\xFC\x36\r\n")),
            Hex("\xD6\xD0\r\n\xCE\xC4\r\n\x94\x39\xFC\x36\r\n"));
  EXPECT_EQ(Hex(BodyFromGb18030("\x84\x31\x95\x33" "abc")), Hex("abc"));
  EXPECT_EQ(Hex(TitleFromGb18030("\xB1\xEA\xCC\xE2\r\n\xD5\xFD")), Hex("\xB1\xEA\xCC\xE2"));
  EXPECT_EQ(Hex(TitleFromGb18030("\xB1\xEA\xCC\xE2\n")), Hex("\xB1\xEA\xCC\xE2"));
  EXPECT_EQ(TitleFromGb18030("\r\nbody"), "");
}

TEST(FromEngine, DecodesAndTurnsCrLfIntoLf) {
  const Conversion kCases[] = {
      {"中\n文", "\xD6\xD0\r\n\xCE\xC4"},
      {"a\rb", "a\rb"},                 // a lone CR stays
      {"a\n\nb", "a\r\n\r\nb"},
      {"\xEF\xBF\xBD\n", "\xD6\r\n"},   // a cut just before a line break
      {"原文3字，摘要0字", "\xD4\xAD\xCE\xC4" "3\xD7\xD6\xA3\xAC\xD5\xAA\xD2\xAA" "0\xD7\xD6"},
  };
  for (const Conversion& c : kCases) {
    EXPECT_EQ(Hex(FromEngine(c.gb)), Hex(c.utf8)) << Hex(c.gb);
  }
  // The round trip a body makes: in as CR LF, out as LF.
  EXPECT_EQ(FromEngine(BodyToEngine("第一段\r\n第二段\r第三段\n")), "第一段\n第二段\n第三段\n");
}

TEST(GbkLiteralTable, EveryEntryIsTheGb18030FormOfItsCodePoint) {
  auto table = GbkLiteralTable();
  ASSERT_FALSE(table.empty());
  for (const GbkTableEntry& e : table) {
    std::string expected(1, static_cast<char>(e.first));
    expected += static_cast<char>(e.second);
    std::string utf8 = Utf8Of(e.codePoint);
    EXPECT_EQ(Hex(IconvToGb18030(utf8)), Hex(expected)) << "U+" << std::hex << static_cast<unsigned>(e.codePoint);
    EXPECT_EQ(Hex(Utf8ToGb18030(utf8)), Hex(expected)) << "U+" << std::hex << static_cast<unsigned>(e.codePoint);
    EXPECT_EQ(Hex(Gbk(utf8)), Hex(expected)) << "U+" << std::hex << static_cast<unsigned>(e.codePoint);
  }
}

// The one-pass conversion (through the per-thread cache, and through iconv's long stretches)
// against the literal one on generated texts made of the pieces where they could part: ASCII and
// every kind of line break, characters of two, three and four bytes, private-use characters
// iconv has no form for, and ill-formed parts (stray continuation bytes, C0/C1 and F5..FF leads,
// sequences cut short by the end, by ASCII or by a line break, surrogates, overlong forms, code
// points above U+10FFFF), with and without a byte-order mark.
TEST(Utf8ToGb18030, OnePassEqualsLiteralOnGeneratedTexts) {
  std::mt19937 rng(18030);
  const std::vector<std::string> fixed = {
      "a", " ", "Z", "\r", "\n", "\r\n", "\n\r", "\xEF\xBB\xBF",
      "\xEE\x9E\x8D", "\xEE\xA0\x96",           // U+E78D, U+E816: no GB18030 form here
      "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xF5\x80\x80\x80", "\xFF",
      "\xE4\xB8", "\xE4", "\xF0\x9F\x98", "\xED\xA0\x80", "\xE0\x80\x80",
      "\xF0\x80\x80\x80", "\xF4\x90\x80\x80", "\xC2",
  };
  auto piece = [&]() -> std::string {
    switch (rng() % 6) {
      case 0: return fixed[rng() % fixed.size()];
      case 1: return Utf8Of(0x80 + rng() % (0x800 - 0x80));
      case 2: {
        char32_t cp = 0x800 + rng() % (0x10000 - 0x800);
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0x4E00 + cp % 0x5000;
        return Utf8Of(cp);
      }
      case 3: return Utf8Of(0x10000 + rng() % (0x110000 - 0x10000));
      case 4: return Utf8Of(0x4E00 + rng() % 64);  // a few common characters, repeated
      default: return std::string(1, static_cast<char>('a' + rng() % 26));
    }
  };
  int failures = 0;
  for (int k = 0; k < 20000 && failures < 5; ++k) {
    std::string text;
    for (int n = static_cast<int>(rng() % 24); n > 0; --n) text += piece();
    const std::string literal = Utf8ToGb18030Literal(text);
    const std::string body = BodyToEngineLiteral(text);
    const bool bom = text.starts_with("\xEF\xBB\xBF");
    for (bool cache : {true, false}) {
      const std::string plain = testing::ConvertUtf8(text, false, cache);
      if (plain != literal && ++failures) {
        ADD_FAILURE() << Hex(text) << (cache ? " (cache)" : " (iconv)") << ": " << Hex(plain)
                      << " instead of " << Hex(literal);
      }
      if (!bom && testing::ConvertUtf8(text, true, cache) != body && ++failures) {
        ADD_FAILURE() << Hex(text) << (cache ? " (cache)" : " (iconv)") << ", line breaks: "
                      << Hex(testing::ConvertUtf8(text, true, cache)) << " instead of " << Hex(body);
      }
    }
    if (BodyToEngine(text) != body && ++failures) ADD_FAILURE() << Hex(text) << ": BodyToEngine";
    const std::optional<std::string> checked = Utf8BodyToEngine(text);
    const std::optional<std::string> expected =
        FindInvalidUtf8(text) ? std::nullopt : std::optional<std::string>(body);
    if (checked != expected && ++failures) {
      ADD_FAILURE() << Hex(text) << ": Utf8BodyToEngine gave "
                    << (checked ? Hex(*checked) : "nothing");
    }
    if (Utf8ToGb18030(text) != literal && ++failures) ADD_FAILURE() << Hex(text) << ": Utf8ToGb18030";
  }
}

// Decoding through the per-thread cache against iconv alone, on generated GB18030 bytes: ASCII
// and CR LF, two-byte characters of every lead and second byte (unassigned ones included),
// four-byte characters, and bytes that do not decode (0x80, 0xFF, a lead byte before a byte
// that cannot follow it, a four-byte character cut short, a lone lead byte at the end).
TEST(Gb18030ToUtf8, CacheEqualsIconvOnGeneratedBytes) {
  std::mt19937 rng(936);
  auto piece = [&]() -> std::string {
    const auto byte = [&](int lo, int hi) { return static_cast<char>(lo + rng() % (hi - lo + 1)); };
    switch (rng() % 8) {
      case 0: return std::string(1, byte(0x20, 0x7E));
      case 1: return "\r\n";
      case 2: return {byte(0x81, 0xFE), byte(0x40, 0xFE)};
      case 3: return {byte(0xB0, 0xD7), byte(0xA1, 0xFE)};  // common characters
      case 4: return {byte(0x81, 0x84), byte(0x30, 0x39), byte(0x81, 0xFE), byte(0x30, 0x39)};
      case 5: return {byte(0x90, 0xE3), byte(0x30, 0x39), byte(0x81, 0xFE), byte(0x30, 0x39)};
      case 6: return std::string(1, "\x80\xFF\x81"[rng() % 3]);
      default: return {byte(0x81, 0xFE), byte(0x30, 0x39), byte(0x81, 0xFE)};  // cut short
    }
  };
  int failures = 0;
  for (int k = 0; k < 20000 && failures < 5; ++k) {
    std::string gb;
    for (int n = static_cast<int>(rng() % 20); n > 0; --n) gb += piece();
    if (rng() % 8 == 0) gb += static_cast<char>(0x81 + rng() % 0x7E);
    const std::string literal = Gb18030ToUtf8Literal(gb);
    const std::string cached = testing::DecodeGb18030(gb, true);
    if (cached != literal && ++failures) {
      ADD_FAILURE() << Hex(gb) << ": " << Hex(cached) << " instead of " << Hex(literal);
    }
    if (Gb18030ToUtf8(gb) != literal && ++failures) ADD_FAILURE() << Hex(gb) << ": Gb18030ToUtf8";
  }
}

// Text of ASCII and the program's own characters is decoded through the literal table; one
// character of any other kind (outside the table, undecodable, cut short at the end), anywhere,
// sends the whole text through iconv. Either way the result is iconv's.
TEST(Gb18030ToUtf8, OwnCharactersDecodeAsIconvDoes) {
  std::string all;
  for (const GbkTableEntry& e : GbkLiteralTable()) {
    const std::string gb{static_cast<char>(e.first), static_cast<char>(e.second)};
    EXPECT_EQ(Hex(Gb18030ToUtf8(gb)), Hex(Utf8Of(e.codePoint))) << Hex(gb);
    EXPECT_EQ(Hex(Gb18030ToUtf8(gb)), Hex(Gb18030ToUtf8Literal(gb))) << Hex(gb);
    all += gb + "a\r\n";
  }
  EXPECT_EQ(Hex(Gb18030ToUtf8(all)), Hex(Gb18030ToUtf8Literal(all)));
  const std::string kOthers[] = {
      "\xD6\xD0",          // 中, not in the table
      "\xA1\xA9",          // a neighbour of table entries
      "\x81\x30\x81\x30",  // a four-byte character
      "\x80", "\xFF",      // bytes that do not decode
      "\xA3",              // a first byte alone (cut short at the end, or before ASCII)
  };
  const std::string own = "\xB9\xD8\xBC\xFC\xB4\xCA\xA3\xBA" "bus\xA3\xAC";  // 关键词：bus，
  for (const std::string& other : kOthers) {
    for (std::size_t at = 0; at <= own.size(); at += 2) {
      const std::string gb = own.substr(0, at) + other + own.substr(at);
      EXPECT_EQ(Hex(Gb18030ToUtf8(gb)), Hex(Gb18030ToUtf8Literal(gb))) << Hex(gb);
      EXPECT_EQ(Hex(FromEngine(gb)), Hex(Gb18030ToUtf8Literal(gb))) << Hex(gb);
    }
  }
}

// Generated engine-like output: ASCII, CR LF and table characters, now and then one other
// character or byte; both ways of decoding against iconv alone.
TEST(Gb18030ToUtf8, OwnCharactersEqualIconvOnGeneratedBytes) {
  std::mt19937 rng(76);
  const auto table = GbkLiteralTable();
  int failures = 0;
  for (int k = 0; k < 20000 && failures < 5; ++k) {
    std::string gb;
    for (int n = static_cast<int>(rng() % 16); n > 0; --n) {
      switch (rng() % 4) {
        case 0: gb += static_cast<char>(0x20 + rng() % 0x5F); break;
        case 1: gb += "\r\n"; break;
        default: {
          const GbkTableEntry& e = table[rng() % table.size()];
          gb += static_cast<char>(e.first);
          gb += static_cast<char>(e.second);
        }
      }
    }
    if (rng() % 4 == 0) {
      const std::string other[] = {"\xD6\xD0", "\x80", "\x81\x30\x81\x30", "\xB0"};
      gb.insert(rng() % (gb.size() + 1), other[rng() % 4]);
    }
    if (Gb18030ToUtf8(gb) != Gb18030ToUtf8Literal(gb) && ++failures) {
      ADD_FAILURE() << Hex(gb) << ": " << Hex(Gb18030ToUtf8(gb)) << " instead of "
                    << Hex(Gb18030ToUtf8Literal(gb));
    }
  }
}

// ASCII text skips the converter; one byte that is not ASCII, wherever it falls among the eight
// bytes checked at a time, sends the text through it again.
TEST(Conversion, OneNonAsciiByteAnywhereIsConverted) {
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string utf8(length, 'x');
      utf8.replace(at, 1, "\xC3\xA9");  // é
      EXPECT_EQ(Hex(Utf8ToGb18030(utf8)), Hex(Utf8ToGb18030Literal(utf8))) << Hex(utf8);
      EXPECT_EQ(Hex(BodyToEngine(utf8)), Hex(BodyToEngineLiteral(utf8))) << Hex(utf8);
      std::string gb(length, 'x');
      gb[at] = '\x80';  // not GB18030
      EXPECT_EQ(FindInvalidGb18030(gb), at) << Hex(gb);
      EXPECT_EQ(Hex(Gb18030ToUtf8(gb)), Hex(Gb18030ToUtf8Literal(gb))) << Hex(gb);
    }
  }
}

// Utf8BodyToEngine checks while it converts: a bad byte anywhere, the last one included, and
// after enough text for the cache to be used, gives nothing; well-formed text gives BodyToEngine.
TEST(Utf8BodyToEngine, NothingForABadByteAnywhereElseTheBody) {
  std::string chinese;
  for (int i = 0; i < 30000; ++i) chinese += "中文的摘要\r\n";  // past the cache's warm-up
  const struct {
    std::string tail;
    bool utf8;
  } kTails[] = {
      {"", true},
      {"😀", true},                // four bytes, through iconv
      {"\xEF\xBB\xBF", true},       // a byte-order mark that is not at the start is a character
      {"\xFF", false},
      {"\xE4\xB8", false},           // 中 cut short by the end
      {"\xED\xA0\x80" "x", false},  // a surrogate
      {"\xC0\x80", false},           // an overlong NUL
      {"\xD6\xD0", false},           // 中 in GBK
      {"\xF0\x9F\x98", false},       // 😀 cut short
  };
  for (const auto& t : kTails) {
    for (const std::string& text :
         {chinese + t.tail, "\xEF\xBB\xBF" + chinese + t.tail, t.tail + chinese}) {
      const std::optional<std::string> engine = Utf8BodyToEngine(text);
      ASSERT_EQ(engine.has_value(), t.utf8) << Hex(t.tail);
      if (engine) {
        EXPECT_EQ(*engine, BodyToEngineLiteral(text)) << Hex(t.tail);
      }
    }
  }
}

TEST(Conversion, ThreadsGetTheSameResults) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "新闻摘要的测试 The news 😀\n\xE4\xB8";
  const std::string gb = BodyToEngine(text);
  const std::string back = FromEngine(gb);
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        if (BodyToEngine(text) != gb || FromEngine(gb) != back) ++mismatches[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace sumvelo::encoding
