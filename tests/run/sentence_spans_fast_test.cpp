// SentenceSpans and ToCallerSpans against their literal forms on generated inputs: prose with
// repeats (long blanked stretches between the sentences to place), bodies pieced together from
// what the run rewrites (replaced marks, dropped remarks, stops written in for line breaks, four-
// byte characters), tables that do not come from their body, sequence numbers of every shape, and
// spans with edges anywhere. A difference shows the smallest body found that still has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "run/sentence_spans.h"
#include "run/summarize.h"
#include "tests/run/run_sentences.h"
#include "stage_support.h"
#include "tests/generated_texts.h"

namespace sumvelo {
namespace {

using test::Zh;

// Crlf hands a generated body over as the window does: CR LF line breaks, GB18030.
ByteText Crlf(const std::string& utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Zh(crlf);
}

// FirstDifference returns "" when both forms place every row of `table` alike on `body`, else the
// first row that differs.
std::string FirstDifference(ByteView body, const WorkTable& table) {
  const auto fast = SentenceSpans(body, table);
  const auto literal = SentenceSpansLiteral(body, table);
  if (fast.size() != literal.size()) return "different numbers of rows";
  for (std::size_t r = 0; r < fast.size(); ++r) {
    if (fast[r] == literal[r]) continue;
    auto show = [](const std::optional<ByteSpan>& s) {
      return s ? std::to_string(s->start) + ".." + std::to_string(s->end) : std::string("none");
    };
    return "row " + std::to_string(r) + " (" + test::Hex(table.GetCell(static_cast<int>(r), 0)) +
           "): fast " + show(fast[r]) + ", literal " + show(literal[r]);
  }
  return "";
}

// ExpectSameOnRun runs `body` and compares the spans of its own table; on a difference it shrinks
// the body to the smallest that still shows one.
void ExpectSameOnRun(const ByteText& body, const std::string& name) {
  const std::string difference = FirstDifference(body, test::RunSentences(body));
  if (difference.empty()) return;
  const ByteText smallest = test::Shrink(body, [](const ByteText& b) {
    return !FirstDifference(b, test::RunSentences(b)).empty();
  });
  ADD_FAILURE() << name << ": " << difference << "\nsmallest body: " << test::Hex(smallest)
                << "\n" << FirstDifference(smallest, test::RunSentences(smallest));
}

// Pieces bodies are made of: what normalization and trimming rewrite, characters of two and four
// bytes, repeated openings.
const char* const kPieces[] = {
    "他说，", "报道：", "，", ",", "：", ":", "。", ". ", ".", "、", "（注释）", "(a remark)",
    "（", ")", "与此同时，", "It's ", "don't ", "said, ", "\n", "\n\n", " ", "  ", "甲乙丙",
    "甲乙丁", "the same opening ", "The same", "𠮷", "𩸽野", "abc", "x", "一二三四五六",
    "!", "？", "……", "\"quoted\" ", "“引号”",
};

ByteText PiecedBody(std::mt19937& rng, int pieces) {
  std::string utf8;
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  for (int k = 0; k < pieces; ++k) utf8 += kPieces[pick(rng)];
  return Crlf(utf8);
}

TEST(SentenceSpansFast, SameAsLiteralOnGeneratedProse) {
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    ExpectSameOnRun(Crlf(test::ChineseProse(seed, 30000).body), "Chinese prose");
    ExpectSameOnRun(Crlf(test::EnglishProse(seed, 30000).body), "English prose");
  }
}

// The same prose three times over: all but the first copy is blanked, and every sentence of a
// copy that is placed stands after long stretches of blanked ones.
TEST(SentenceSpansFast, SameAsLiteralOnRepeatedProse) {
  for (std::uint64_t seed = 4; seed <= 5; ++seed) {
    for (const std::string& prose :
         {test::ChineseProse(seed, 12000).body, test::EnglishProse(seed, 12000).body}) {
      ExpectSameOnRun(Crlf(prose + "\n" + prose + "\nA last line that is new.\n" + prose),
                      "repeated prose");
    }
  }
}

TEST(SentenceSpansFast, SameAsLiteralOnPiecedBodies) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 400 && !::testing::Test::HasFailure(); ++round) {
    ExpectSameOnRun(PiecedBody(rng, 10 + round % 60), "pieced body " + std::to_string(round));
  }
}

// Tables cut from their body piece by piece, so that most sentences stand as they are right
// after the one before, past line breaks and spaces that an opening of the sentence may itself
// begin with: openings that repeat within the sentence, spaces and line breaks among its first
// characters, marks the run replaces and bracket remarks at its start, a stop written in at its
// end, pieces left out between sentences.
TEST(SentenceSpansFast, SameAsLiteralOnTablesCutFromTheBody) {
  const char* const pieces[] = {
      " a a a a", "a a a", " a a", "\n", "\n\n", " ", "  ", ". ", ".", ",", ", ", ": ", "(a) ",
      "（甲）", "a (b) a", "\n a a", "甲，甲，", "：甲", "。", "a\n", " b", "甲乙甲乙", "，",
  };
  std::mt19937 rng(31);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> body;
    for (int k = 0; k < 4 + round % 30; ++k) body.push_back(pieces[pick(rng)]);
    WorkTable table(3);
    std::string all;
    for (std::size_t k = 0; k < body.size();) {
      const std::size_t take = 1 + rng() % 3;
      std::string sentence;
      for (std::size_t t = k; t < std::min(body.size(), k + take); ++t) sentence += body[t];
      k += take + (rng() % 4 == 0 ? 1 : 0);  // now and then a piece left out
      switch (rng() % 6) {
        case 0: sentence += "."; break;
        case 1: sentence += "。"; break;
        case 2:
          if (const auto comma = sentence.find(','); comma != std::string::npos) {
            sentence.replace(comma, 1, "，");
          }
          break;
        default: break;
      }
      std::erase(sentence, '\n');
      table.AppendRow(Zh(sentence));
      table.SetCell(table.RowCount() - 1, 2, std::to_string(table.RowCount()));
    }
    for (const std::string& piece : body) all += piece;
    const std::string difference = FirstDifference(Crlf(all), table);
    ASSERT_EQ(difference, "") << "round " << round << ", body: " << test::Hex(Crlf(all));
  }
}

// English sentences cut from their body with lead-ins left out between them, so that each opens a
// few characters after the one before, past words, marks and bracket remarks where one of its
// opening stretches may stand first: its opening words repeated, a "," of the sentence standing
// for a ":" of the body or a "." for a ",", a bracket remark after the first character, a line
// break among its first characters.
TEST(SentenceSpansFast, SameAsLiteralOnEnglishLeadIns) {
  const char* const pieces[] = {
      "the tide ", "the tide, ", "tide: ", "and ", "And so ", "(a remark) ", "he said, ",
      "Yes, he ", "he: ", ":he ", ", he ", "\n", " ", ". ", "it is ", "t(o) ", "t:he ",
      "the tide turned ", "so the tide, ", "yes: he ",
  };
  std::mt19937 rng(47);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> body;
    for (int k = 0; k < 6 + round % 40; ++k) body.push_back(pieces[pick(rng)]);
    WorkTable table(3);
    for (std::size_t k = rng() % 2; k < body.size();) {
      const std::size_t take = 2 + rng() % 4;
      std::string sentence;
      for (std::size_t t = k; t < std::min(body.size(), k + take); ++t) sentence += body[t];
      k += take + rng() % 3;  // a lead-in of up to two pieces left out
      if (rng() % 3 == 0) std::replace(sentence.begin(), sentence.end(), ':', ',');
      if (rng() % 4 == 0) std::replace(sentence.begin(), sentence.end(), ',', '.');
      if (rng() % 2 == 0) sentence += ".";
      // Now and then a sentence that holds the line break as the body does.
      if (rng() % 5 == 0) {
        table.AppendRow(Crlf(sentence));
      } else {
        std::erase(sentence, '\n');
        table.AppendRow(Zh(sentence));
      }
      table.SetCell(table.RowCount() - 1, 2, std::to_string(table.RowCount()));
    }
    std::string all;
    for (const std::string& piece : body) all += piece;
    ASSERT_EQ(FirstDifference(Crlf(all), table), "") << "round " << round << ", body: " << all;
  }
}

// A table placed on a body it does not come from: most sentences stand nowhere or in part, so
// every search runs its course.
TEST(SentenceSpansFast, SameAsLiteralOnAnotherBody) {
  std::mt19937 rng(77);
  for (int round = 0; round < 100; ++round) {
    const ByteText one = PiecedBody(rng, 40), other = PiecedBody(rng, 40);
    EXPECT_EQ(FirstDifference(other, test::RunSentences(one)), "") << "round " << round;
  }
  const ByteText prose = Crlf(test::EnglishProse(9, 20000).body);
  EXPECT_EQ(FirstDifference(prose, test::RunSentences(Crlf(test::EnglishProse(10, 20000).body))), "");
}

// Sentences that open with a character of two bytes only, some of them cut inside a character
// (a sentence opening with the second byte of "”"), on bodies where those bytes also stand
// across two characters: far from the sentence before, where they stand now and then and where
// they stand at every other character.
TEST(SentenceSpansFast, SameAsLiteralOnOpeningsOfTwoBytes) {
  const char* const pieces[] = {
      "\xA1\xB0", "\xA1\xB1", "\xB0\xA1", "\xB0\xC9", "\xB1\xB0", "the other words ",
      "x", "\r\n", "\xA1\xB1\xB0\xA1", "a", "\xB1",
  };
  const char* const openings[] = {
      "\xB0\xA1x", "\xB1x", "\xB0\xA1", "\xB1\xB0\xA1", "\xA1\xB0\xB0", "\xB1.", "\xB0\xC9" "a.",
      "\xA1\xB1\xB0\xA1", "\xB1\xB0\xA1\xB1",
  };
  std::mt19937 rng(8);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<std::size_t> opening(0, std::size(openings) - 1);
  for (int round = 0; round < 600; ++round) {
    ByteText body;
    // Now and then long runs of one piece, so that an opening's bytes stand at every other byte.
    for (int k = 0; k < 20 + round % 200; ++k) {
      const char* p = pieces[piece(rng)];
      for (int times = rng() % 8 == 0 ? 40 : 1; times > 0; --times) body += p;
    }
    WorkTable table(3);
    for (int row = 0; row < 1 + round % 6; ++row) {
      table.AppendRow(openings[opening(rng)]);
      table.SetCell(row, 2, std::to_string(row));
    }
    ASSERT_EQ(FirstDifference(body, table), "") << "round " << round << ", body: "
                                                << test::Hex(body);
  }
}

// Handmade tables: sequence numbers of every shape (far apart, negative, repeated, not numbers
// at all), rows in any order, some empty; and a sentence whose last byte is a full stop that is
// the second byte of a character, on a line that ends where the rest of it ends.
TEST(SentenceSpansFast, SameAsLiteralOnHandmadeTables) {
  struct Case {
    ByteText body;
    std::vector<std::pair<ByteText, ByteText>> rows;  // sentence, sequence number
  };
  const ByteText body = Zh("第一句话。第二句话，\r\n第三句话（注）结束。第一句话。\r\nLast one.");
  const Case cases[] = {
      {body, {{Zh("第三句话结束。"), "3"}, {Zh("第一句话。"), "1"}, {Zh("第二句话。"), "2"},
              {"Last one.", "5"}}},
      {body, {{Zh("第一句话。"), "2000000000"}, {Zh("第二句话。"), "-7"}, {"Last one.", "40"}}},
      {body, {{Zh("第一句话。"), "2"}, {Zh("第一句话。"), "2"}, {"", "1"}, {Zh("第二句话。"), "x"}}},
      {body, {{"Last one.", "1"}, {Zh("第一句话。"), "99999999999"}, {Zh("。"), "2"},
              {Zh("第三句话结束。"), "0"}}},
      {"ab\xB0\r\nab\xB0.\r\n", {{"ab\xB0.", "1"}, {"ab\xB0.", "2"}}},
      {"abcdef\xB0\r\n", {{"abcdef\xB0.", "1"}}},
      // Sentences that end in a lone first byte, where the body pairs it with the byte after.
      {"  ab\xB0\xA1\r\nabcdefghij\xB0\xA1", {{"ab\xB0", "1"}, {"abcdefghij\xB0", "2"}}},
      // Sentences of ASCII characters with a CR among their first ones: no opening stretch
      // stands across a line end, so the sentence does not open where it stands as it is.
      {"Intro.\r\n ab\r\ncdefghijklmnop\r\n\r\nxyzabcdefghijk.\r\n",
       {{"Intro.", "1"}, {"ab\r\ncdefghijklmnop", "2"}, {"\r\nxyzabcdefghijk.", "3"}}},
      // Repeated numbers far apart from the others: the rows keep their order among them.
      {body, {{Zh("第一句话。"), "70000"}, {Zh("第二句话。"), "-3"}, {Zh("第一句话。"), "70000"},
              {"Last one.", "1500000"}, {Zh("第三句话结束。"), "4100"}}},
      // Plain sequence numbers and the shapes read otherwise.
      {body, {{Zh("第一句话。"), "007"}, {Zh("第二句话。"), " 8"}, {"Last one.", "123456789"}}},
      // Four to eight bytes that are not all digits, and leading zeros: in body order when read
      // as numbers (-1234, 12, 42, 4321, 43210), in another when read as runs of digits.
      {body, {{"Last one.", " 4321"}, {Zh("第三句话结束。"), "00000042"}, {Zh("第一句话。"), "-1234"},
              {Zh("第二句话。"), "12.75"}, {"Last one.", "4321/"}, {"Last one.", "43210"}}},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    WorkTable table(3);
    for (const auto& [sentence, seq] : cases[c].rows) {
      table.AppendRow(sentence);
      table.SetCell(table.RowCount() - 1, 2, seq);
    }
    EXPECT_EQ(FirstDifference(cases[c].body, table), "") << "case " << c;
  }
}

// A table of more rows than a cache holds, as a long body leaves it: half its rows blanked
// repeats, the rows in another order than their sequence numbers. Every sentence is placed, as
// the literal form places it.
TEST(SentenceSpansFast, SameAsLiteralOnTablesOfManyRows) {
  constexpr int kSentences = 40000;
  std::string body;
  std::vector<std::pair<std::string, std::string>> rows;  // sentence, sequence number
  for (int k = 0; k < kSentences; ++k) {
    std::string sentence = "Line ";
    sentence += std::to_string(k);
    sentence += " says ";
    sentence += std::to_string(k % 97);
    sentence += '.';
    body += sentence;
    body += "\r\n";
    rows.emplace_back(sentence, std::to_string(2 * k + 1));
    rows.emplace_back("", std::to_string(2 * k + 2));
  }
  std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
  WorkTable table(3);
  for (const auto& [sentence, seq] : rows) {
    table.AppendRow(sentence);
    table.SetCell(table.RowCount() - 1, 2, seq);
  }
  EXPECT_EQ(FirstDifference(body, table), "");
  const auto spans = SentenceSpans(body, table);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(spans[r].has_value(), !rows[r].first.empty()) << "row " << r;
    if (spans[r]) {
      EXPECT_EQ(body.substr(spans[r]->start, spans[r]->end - spans[r]->start), rows[r].first);
    }
  }
}

// Spans with edges anywhere (inside characters and line breaks, past the end, overlapping, empty)
// on bodies with four-byte characters and every kind of line break in the original.
TEST(ToCallerSpansFast, SameAsLiteralForAnySpans) {
  std::mt19937 rng(5);
  const char* const originals[] = {
      "a𠮷b\nc 一二三四五六七八九十 abcdefghijklmnop\r\n\r\nqrstuvwx𩸽yz\rend",
      "\xEF\xBB\xBF" "一二三四五六七八\r\n九十\n\n\r\rABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
      "no line breaks at all, only ASCII and more ASCII to pass eight bytes at a time",
      "行\n行\n行\n行\n行\n行\n行\n行",
      // Only CR LF, then CR LF until a last LF or lone CR.
      "a𠮷b\r\nc 一二三四五六七八九十 abcdefghijklmnopq\r\n\r\nrstuvwx𩸽yz\r\nend\r\n",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n0123456789abcdefghij\r\n行行\r\nklmnop\nqrstuvw\r\nxyz",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n0123456789abcdefghij\r\nklmnopqrstu\r",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n0123\rabcdefghijklmnopqrstuvwxyz0123456789",
  };
  for (const char* original : originals) {
    // The engine body: every line break as CR LF.
    std::string crlf;
    for (std::size_t i = 0; original[i] != '\0'; ++i) {
      const char c = original[i];
      if (c == '\r' && original[i + 1] == '\n') continue;
      if (c == '\r' || c == '\n') {
        crlf += "\r\n";
      } else {
        crlf += c;
      }
    }
    const ByteText body = Zh(crlf.starts_with("\xEF\xBB\xBF") ? crlf.substr(3) : crlf);
    const std::string breaks = LineBreaks(original);
    std::uniform_int_distribution<std::size_t> offset(0, body.size() + 3);
    for (int round = 0; round < 200; ++round) {
      std::vector<std::optional<ByteSpan>> spans;
      for (int k = 0; k < round % 12; ++k) {
        if (rng() % 5 == 0) {
          spans.push_back(std::nullopt);
          continue;
        }
        std::size_t a = offset(rng), b = offset(rng);
        if (a > b && rng() % 4 != 0) std::swap(a, b);
        spans.push_back(ByteSpan{a, b});
      }
      const auto literal = ToCallerSpansLiteral(body, original, spans);
      EXPECT_EQ(ToCallerSpans(body, original, spans), literal) << original << " round " << round;
      EXPECT_EQ(ToCallerSpans(body, breaks, spans), literal) << original << " round " << round;
      // Without the original's line breaks: every one of the body's counts as CR LF.
      EXPECT_EQ(ToCallerSpans(body, "", spans), ToCallerSpansLiteral(body, "", spans))
          << original << " round " << round;
    }
  }
}

// Spans that do not overlap, as a run places them, in shuffled rows: the edges are put in order by
// the spans' starts, many to a bucket where spans stand close together, and some spans empty.
TEST(ToCallerSpansFast, SameAsLiteralForShuffledSpansApart) {
  std::mt19937 rng(11);
  const std::string original =
      "一二三\r\nshort. Words and more words, 𠮷 here.\n\n四五六七，八九十。ABC\rdef ghi jkl";
  std::string repeated;
  for (int k = 0; k < 40; ++k) repeated += original;
  std::string crlf;
  for (std::size_t i = 0; i < repeated.size(); ++i) {
    const char c = repeated[i];
    if (c == '\r' && i + 1 < repeated.size() && repeated[i + 1] == '\n') continue;
    crlf += c == '\r' || c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  const ByteText body = Zh(crlf);
  for (int round = 0; round < 60; ++round) {
    // Cut points rising through the body (some equal: empty spans), every other stretch a span.
    std::vector<std::size_t> cuts;
    const std::size_t most = round % 3 == 0 ? 3 : 40;
    for (std::size_t at = 0; at < body.size(); at += rng() % most) cuts.push_back(at);
    std::vector<std::optional<ByteSpan>> spans;
    for (std::size_t k = 0; k + 1 < cuts.size(); k += 2) {
      spans.push_back(ByteSpan{cuts[k], cuts[k + 1]});
      if (rng() % 7 == 0) spans.push_back(std::nullopt);
    }
    if (round % 2 == 1) std::shuffle(spans.begin(), spans.end(), rng);
    EXPECT_EQ(ToCallerSpans(body, repeated, spans), ToCallerSpansLiteral(body, repeated, spans))
        << "round " << round;
  }
}

TEST(LineBreaks, EveryKindInOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"no breaks", ""},
      {"a\nb\r\nc\rd", "\n\r\n\r"},
      {"\r\r\n\n\r", "\r\r\n\n\r"},
      {"\n\n", "\n\n"},
      {"end with CR\r", "\r"},
      {"一\r\n二\n三\r", "\r\n\n\r"},
      {"more than eight bytes\r\nbefore and between the breaks\nand after\r", "\r\n\n\r"},
      {"sixteen bytes !!\r\n", "\r\n"},
      {"eight b.\r", "\r"},
      {"eight b.\r\n", "\r\n"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(LineBreaks(text), expected) << text;
}

// Texts of one kind of line break and texts that mix them, with breaks on both sides of every
// 32-byte boundary (a CR LF split across two, a CR closing the text), against a byte-by-byte count.
TEST(LineBreaks, SameAsByteByByteOnGeneratedTexts) {
  auto byteByByte = [](const std::string& text) {
    std::string breaks;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        breaks += "\r\n";
        ++at;
      } else if (text[at] == '\r' || text[at] == '\n') {
        breaks += text[at];
      }
    }
    return breaks;
  };
  const std::string kinds[] = {"\n", "\r", "\r\n"};
  std::mt19937 rng(8);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t length = rng() % 120;
    const bool mixed = round % 4 == 0;
    const std::string& kind = kinds[rng() % 3];
    std::string text;
    while (text.size() < length) {
      if (rng() % 6 != 0) {
        text += rng() % 8 == 0 ? "\xE4\xB8\x80" : "a";
      } else {
        text += mixed ? kinds[rng() % 3] : kind;
      }
    }
    ASSERT_EQ(LineBreaks(text), byteByByte(text)) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace sumvelo
