#include "run/sentence_spans.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run/summarize.h"
#include "tests/run/run_sentences.h"
#include "stage_support.h"
#include "tests/bytes.h"

namespace sumvelo {
namespace {

using test::CodePoints;

using test::Zh;

// Utf8 turns GB18030 bytes back into UTF-8, so that failures read as text.
std::string Utf8(ByteView gb) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  std::string in(gb), out(gb.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return "(not GB18030: " + test::Hex(gb) + ")";
  out.resize(out.size() - outLeft);
  return out;
}

std::string Slice(const std::vector<std::string>& codePoints, const CodePointSpan& span) {
  std::string out;
  for (long long k = span.start; k < span.end; ++k) out += codePoints[static_cast<std::size_t>(k)];
  return out;
}

// The rows of a sentence table in body order (by sequence number), each with its span's text in
// the body, or "(none)" for a row without a span.
std::vector<std::pair<std::string, std::string>> SentencesAndStretches(const ByteText& body) {
  const WorkTable table = test::RunSentences(body);
  const std::vector<std::optional<ByteSpan>> spans = SentenceSpans(body, table);
  EXPECT_EQ(spans.size(), static_cast<std::size_t>(table.RowCount()));
  std::vector<std::pair<int, std::pair<std::string, std::string>>> rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    const auto& span = spans[static_cast<std::size_t>(r)];
    const std::string stretch =
        span ? Utf8(ByteView(body).substr(span->start, span->end - span->start)) : "(none)";
    rows.push_back({std::stoi(table.GetCell(r, 2)), {Utf8(table.GetCell(r, 0)), stretch}});
  }
  std::sort(rows.begin(), rows.end());
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& row : rows) out.push_back(std::move(row.second));
  return out;
}

// Each rewriting a run does, with the stretch of the body every sentence must come back to. The
// expected sentences show what the run made of the body, so that a changed stage shows here as
// such and not as a misplaced span.
TEST(SentenceSpans, EachKindOfRewriting) {
  struct Case {
    const char* name;
    const char* body;  // UTF-8, CR LF line breaks
    std::vector<std::pair<std::string, std::string>> expected;  // sentence, its stretch
  };
  const Case cases[] = {
      {"dropped Chinese lead-in",
       "据报道，今天北京的天气非常晴朗。\r\n",
       {{"今天北京的天气非常晴朗。", "今天北京的天气非常晴朗。"}}},
      {"bracketed remarks, short and long, stay inside the span",
       "新华社记者（张三）今天报道了北京的消息。\r\n"
       "会议（由市政府和多个部门联合举办的年度活动）在周五闭幕了。\r\n",
       {{"新华社记者今天报道了北京的消息。", "新华社记者（张三）今天报道了北京的消息。"},
        {"会议在周五闭幕了。", "会议（由市政府和多个部门联合举办的年度活动）在周五闭幕了。"}}},
      {"full stop written after a reporting verb, a connective dropped",
       "发言人在会上说，明天的会议照常举行。\r\n工厂的产量与此同时，也在稳步提高。\r\n",
       {{"发言人在会上说。", "发言人在会上说，"},
        {"明天的会议照常举行。", "明天的会议照常举行。"},
        {"工厂的产量也在稳步提高。", "工厂的产量与此同时，也在稳步提高。"}}},
      {"a line without end punctuation: its written-in full stop is left out",
       "这是一个没有句号的标题行\r\n正文的第一句话在这里结束。\r\n",
       {{"这是一个没有句号的标题行。", "这是一个没有句号的标题行"},
        {"正文的第一句话在这里结束。", "正文的第一句话在这里结束。"}}},
      {"ASCII and full-width punctuation the run replaced",
       "价格上涨了1,000元，专家的看法：还会涨。\r\n",
       {{"价格上涨了1，000元，专家的看法，还会涨。", "价格上涨了1,000元，专家的看法：还会涨。"}}},
      {"English contractions, reporting clauses, lead-in and colon",
       "The company's plan didn't work, officials said.\r\n"
       "The mayor said, the bridge will reopen in the spring.\r\n"
       "Note: the river is high; the roads are closed.\r\n",
       {{"The company is plan didn  not work, officials said.",
         "The company's plan didn't work, officials said."},
        {"The mayor  said.", "The mayor said,"},
        {"the bridge will reopen in the spring.", "the bridge will reopen in the spring."},
        {"the river is high;", "the river is high;"},
        {" the roads are closed.", " the roads are closed."}}},
      {"English bracket remark and a reporting clause cut off",
       "The vote (held on Monday after a long debate) passed, said the speaker of the house.\r\n",
       {{"The vote  passed.", "The vote (held on Monday after a long debate) passed,"},
        {" the speaker of the house.", " the speaker of the house."}}},
      {"a blanked repeat has no span; a sentence that opens like it is found on its own line",
       "今天的天气很好，我们去公园吧。\r\n今天的天气很好，我们去公园吧。\r\n"
       "今天的天气很好，可是明天会下雨。\r\n",
       {{"今天的天气很好，我们去公园吧。", "今天的天气很好，我们去公园吧。"},
        {"", "(none)"},
        {"今天的天气很好，可是明天会下雨。", "今天的天气很好，可是明天会下雨。"}}},
      {"the same on one line",
       "今天的天气很好，我们去公园吧。今天的天气很好，我们去公园吧。"
       "今天的天气很好，可是明天会下雨。",
       {{"今天的天气很好，我们去公园吧。", "今天的天气很好，我们去公园吧。"},
        {"", "(none)"},
        {"今天的天气很好，可是明天会下雨。", "今天的天气很好，可是明天会下雨。"}}},
      {"characters outside the BMP (four GB18030 bytes each)",
       "我们的𠮷野家今天开业了。\r\n𩸽鱼的价格𪚥也很合理。\r\n",
       {{"我们的𠮷野家今天开业了。", "我们的𠮷野家今天开业了。"},
        {"𩸽鱼的价格𪚥也很合理。", "𩸽鱼的价格𪚥也很合理。"}}},
      {"a sentence that also opens inside the line before it, and a later copy of its line",
       "Hark!\r\n\"I look, you look, he looks; we look, ye look, they look.\"\r\n"
       "\"Upon my soul, he's been studying the Grammar!\"\r\n"
       "\"I look, you look, he looks; we look, ye look, they look.\"\r\n",
       {{"you look, he looks;", "you look, he looks;"},
        {"ye look, they look.\"", "ye look, they look.\""},
        {"he is been studying the Grammar!", "he's been studying the Grammar!"},
        {"", "(none)"},
        {"", "(none)"}}},
      {"a lead-in cut that empties a sentence leaves it without a span",
       "In the morning,x〓The rest of the day was calm and sunny.\r\n",
       {{"", "(none)"},
        {"The rest of the day was calm and sunny.", "The rest of the day was calm and sunny."}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SentencesAndStretches(Zh(c.body)), c.expected) << c.name;
  }
}

// Spans rise with the sequence number and never overlap, whatever order the ranked rows stand in.
TEST(SentenceSpans, FollowSequenceNumbersNotRowOrder) {
  const ByteText body = Zh(
      "第一句话讲的是今天的天气。\r\n第二句话讲的是明天的计划。\r\n第三句话讲的是后天的安排。\r\n");
  WorkTable table(3);
  const std::pair<const char*, const char*> rows[] = {
      {"第三句话讲的是后天的安排。", "3"},
      {"第一句话讲的是今天的天气。", "1"},
      {"第二句话讲的是明天的计划。", "2"}};
  for (const auto& [text, seq] : rows) {
    table.AppendRow(Zh(text));
    table.SetCell(table.RowCount() - 1, 2, seq);
  }
  const auto spans = SentenceSpans(body, table);
  ASSERT_EQ(spans.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    ASSERT_TRUE(spans[r].has_value()) << r;
    EXPECT_EQ(body.substr(spans[r]->start, spans[r]->end - spans[r]->start), Zh(rows[r].first));
  }
  EXPECT_LT(spans[1]->end, spans[2]->start);
  EXPECT_LT(spans[2]->end, spans[0]->start);
}

TEST(SentenceSpans, TableNotFromThisBody) {
  WorkTable table(3);
  table.AppendRow(Zh("这句话根本不在正文里面。"));
  table.SetCell(0, 2, "1");
  table.AppendRow(Zh("正文的句子。"));
  table.SetCell(1, 2, "2");
  const auto spans = SentenceSpans(Zh("这是正文的句子。"), table);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_FALSE(spans[0].has_value());
  ASSERT_TRUE(spans[1].has_value());
  EXPECT_EQ(*spans[1], (ByteSpan{4, 16}));
  EXPECT_TRUE(SentenceSpans("", table)[1] == std::nullopt);
  EXPECT_TRUE(SentenceSpans(Zh("正文"), WorkTable(3)).empty());
}

// Byte spans of the engine body in code points of the caller's text: line breaks of each kind, a
// byte-order mark, a four-byte character, and edges inside characters and line breaks.
TEST(ToCallerSpans, Cases) {
  // Engine bytes: a 0, 𠮷 1..4, b 5, CR 6, LF 7, c 8.
  const ByteText body = Zh("a𠮷b\r\nc");
  ASSERT_EQ(body.size(), 9u);
  struct Case {
    const char* name;
    std::string original;
    ByteSpan span;
    CodePointSpan expected;
  };
  const Case cases[] = {
      {"first line", "a𠮷b\nc", {0, 6}, {0, 3}},
      {"the four-byte character", "a𠮷b\nc", {1, 5}, {1, 2}},
      {"a start inside it moves to its beginning", "a𠮷b\nc", {3, 6}, {1, 3}},
      {"an end inside it moves to its end", "a𠮷b\nc", {0, 3}, {0, 2}},
      {"after LF", "a𠮷b\nc", {8, 9}, {4, 5}},
      {"after CR LF", "a𠮷b\r\nc", {8, 9}, {5, 6}},
      {"after a lone CR", "a𠮷b\rc", {8, 9}, {4, 5}},
      {"after a byte-order mark and LF", "\xEF\xBB\xBF" "a𠮷b\nc", {8, 9}, {4, 5}},
      {"the line break, CR LF", "a𠮷b\r\nc", {6, 8}, {3, 5}},
      {"the line break, LF", "a𠮷b\nc", {6, 8}, {3, 4}},
      {"a start between CR and LF of an LF", "a𠮷b\nc", {7, 9}, {3, 5}},
      {"a start between CR and LF of a CR LF", "a𠮷b\r\nc", {7, 9}, {4, 6}},
      {"an end between CR and LF of an LF", "a𠮷b\nc", {5, 7}, {2, 4}},
      {"empty span", "a𠮷b\nc", {5, 5}, {2, 2}},
  };
  for (const Case& c : cases) {
    const auto out = ToCallerSpans(body, c.original, {c.span});
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(out[0].has_value()) << c.name;
    EXPECT_EQ(out[0]->start, c.expected.start) << c.name;
    EXPECT_EQ(out[0]->end, c.expected.end) << c.name;
  }
}

TEST(ToCallerSpans, KeepsEntriesInTheirOrderAndEmptyOnesEmpty) {
  // Two lines, the second after a CR LF of the original; the entries come ranked, not in order.
  const ByteText body = Zh("一二三\r\n四五六");
  const auto out = ToCallerSpans(body, "一二三\r\n四五六",
                                 {ByteSpan{8, 12}, std::nullopt, ByteSpan{0, 4}, ByteSpan{2, 6}});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], (CodePointSpan{5, 7}));
  EXPECT_FALSE(out[1].has_value());
  EXPECT_EQ(out[2], (CodePointSpan{0, 2}));
  EXPECT_EQ(out[3], (CodePointSpan{1, 3}));
}

// The whole way from the caller's text: a body with a byte-order mark, LF, CR LF and lone CR
// breaks and characters outside the BMP, summarized, placed and counted in the caller's code
// points, gives back each sentence's stretch of that text.
TEST(ToCallerSpans, SlicesOfTheCallersText) {
  const std::string original =
      "\xEF\xBB\xBF第一行没有句号的标题\n𠮷野家的第二句话在这里结束。\r\n"
      "第三句话的结尾也在这里。\r旁边的第四句也是𩸽完整的句子。\n";
  const ByteText body = Zh(
      "第一行没有句号的标题\r\n𠮷野家的第二句话在这里结束。\r\n"
      "第三句话的结尾也在这里。\r\n旁边的第四句也是𩸽完整的句子。\r\n");
  const WorkTable table = test::RunSentences(body);
  const auto spans = ToCallerSpans(body, original, SentenceSpans(body, table));
  const std::vector<std::string> codePoints = CodePoints(original.substr(3));
  std::vector<std::pair<int, std::string>> slices;
  for (int r = 0; r < table.RowCount(); ++r) {
    ASSERT_TRUE(spans[static_cast<std::size_t>(r)].has_value()) << r;
    slices.emplace_back(std::stoi(table.GetCell(r, 2)),
                        Slice(codePoints, *spans[static_cast<std::size_t>(r)]));
  }
  std::sort(slices.begin(), slices.end());
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "第一行没有句号的标题"},
      {2, "𠮷野家的第二句话在这里结束。"},
      {3, "第三句话的结尾也在这里。"},
      {4, "旁边的第四句也是𩸽完整的句子。"}};
  EXPECT_EQ(slices, expected);
}


TEST(LineBreaks, EachBreakAsItStands) {
  const struct {
    std::string text;
    std::string breaks;
  } kCases[] = {
      {"", ""},
      {"no break", ""},
      {"a\nb", "\n"},
      {"a\r\nb", "\r\n"},
      {"a\rb", "\r"},
      {"\r\r\n\n\r", "\r\r\n\n\r"},
      {"\n\r", "\n\r"},
      {"一\r\n二\n三\r", "\r\n\n\r"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(LineBreaks(c.text), c.breaks) << c.text;
  }
}
}  // namespace
}  // namespace sumvelo
