// Two short articles through the whole run, with every output worked out by hand from the
// stage rules. The reasoning is written next to each expectation so that a disagreement can be
// traced to one stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/summarize.h"
#include "stage_support.h"

namespace sumvelo {
namespace {

using test::Column;
using test::Hex;
using test::RecordingControls;
using test::Zh;

std::vector<std::string> HexColumn(const WorkTable& t, int column) {
  std::vector<std::string> out;
  for (const ByteText& cell : Column(t, column)) out.push_back(Hex(cell));
  return out;
}

// The long sentence: 164 characters (328 bytes), no keyword, no cue, no repeated pair of
// characters that reaches three counts (城市 and 时段 occur twice each).
const char* const kLongSentence =
    "城市规划部门计划在未来三年内修建两千座公共充电桩，覆盖主要道路、商场停车场以及居民小区，"
    "同时推出分时段电价优惠，鼓励车主夜间用电，减轻白天电网负荷，并且邀请社会资本参与建设运营，"
    "探索统一支付平台，让司机通过手机就能查询空闲车位、预约时段和结算费用，管理者希望这些措施"
    "能够缓解排队难题，提升出行体验，也为城市减少尾气排放作出贡献。";

TEST(SummarizeEndToEnd, ChineseArticle) {
  const ByteText body = Zh(std::string("新能源汽车的销量今年继续增长。\r\n"
                                       "据说，新能源汽车已经走进很多家庭。\r\n"
                                       "专家认为：电池是新能源汽车的核心（包括续航）。\r\n") +
                           kLongSentence +
                           "\r\n一、电池价格下降，新能源汽车更便宜了！\r\n"
                           "电池回收是否会成为新问题？");
  ASSERT_EQ(body.size(), 512u);
  RecordingControls controls;
  controls.WriteControlText(Control::内容框, body);
  controls.WriteControlText(Control::标题框, Zh("新能源汽车销量增长"));
  Workspace ws(controls);
  EXPECT_EQ(Summarize(ws), TextLanguage::Chinese);

  // Normalization: 据说， ends a sentence (据说。, 6 bytes, dropped); line breaks become 。 and
  // collapse with the 。 before them; ！ before a line break leaves "！〓。〓" (the lone 。
  // dropped); ： becomes ， inside its sentence. Six sentences of at least 14 bytes remain.
  // Trimming: the bracket pair goes, and 专家认为， (comma at byte 9) is a lead-in.
  const ByteText r1 = Zh("新能源汽车的销量今年继续增长。");
  const ByteText r2 = Zh("新能源汽车已经走进很多家庭。");
  const ByteText r3 = Zh("电池是新能源汽车的核心。");
  const ByteText r4 = Zh(kLongSentence);
  const ByteText r5 = Zh("一、电池价格下降，新能源汽车更便宜了！");
  const ByteText r6 = Zh("电池回收是否会成为新问题？");

  // Phrase discovery on the term text: 新能源汽车 has four candidates before the last one
  // (pass 13, weight 4); once it is cut out, 电池 has three (pass 16, weight 3). Ranked 4, 3;
  // the probe row lies beyond the table, so the line shows both and an empty third term.
  EXPECT_EQ(Hex(controls.Text(Control::标签3)), Hex(Zh("关键词： 新能源汽车 电池  ")));
  // The title holds 新能源汽车: 4 × 2 = 8.
  EXPECT_EQ(HexColumn(ws.keywordTable, 0), (std::vector<std::string>{Hex(Zh("新能源汽车")), Hex(Zh("电池"))}));
  EXPECT_EQ(Column(ws.keywordTable, 1), (std::vector<ByteText>{"8", "3"}));
  EXPECT_EQ(Hex(ws.workingText), Hex(Zh("新能源汽车销量增长")));

  // Scores: r1, r2 1 + 8 = 9; r3 1 + 8 + 3 = 12; r4 (long) 1; r5 12 / 3 / 3 = 1.333333333333;
  // r6 (1 + 3) / 2 (是否) / 5 (？) = 0.4. Integer keys 9, 9, 12, 1, 1, 0; stable ranking
  // r3, r1, r2, r4, r5, r6. Budget 400 bytes: r3 24 + r1 30 + r2 28 = 82, then the long
  // sentence makes 410 and ends the selection.
  EXPECT_EQ(HexColumn(ws.sentenceTable, 0),
            (std::vector<std::string>{Hex(r3), Hex(r1), Hex(r2), Hex(r4), Hex(r5), Hex(r6)}));
  EXPECT_EQ(Column(ws.sentenceTable, 1), (std::vector<ByteText>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(Column(ws.sentenceTable, 2), (std::vector<ByteText>{"3", "1", "2", "4", "5", "6"}));
  EXPECT_EQ(Column(ws.selectionTable, 1), (std::vector<ByteText>{"999998", "999997", "999996"}));

  EXPECT_EQ(Hex(controls.Text(Control::编辑框1)), Hex(r1 + r2 + r3));
  // 512 / 2 and 82 / 2.
  EXPECT_EQ(Hex(controls.Text(Control::标签2)), Hex(Zh("原文256字，摘要41字")));
  ASSERT_EQ(controls.statsWrites.size(), 17u);
  EXPECT_EQ(controls.statsWrites[15], "100%");
}

TEST(SummarizeEndToEnd, EnglishArticle) {
  const ByteText body =
      "The city council approved a new budget for public parks.\r\n"
      "Officials said, the parks budget will double by 2015.\r\n"
      "Residents welcomed the parks plan: \"more trees, more benches.\"\r\n"
      "Critics asked whether the budget is too large?\r\n"
      "The council will vote again next month";
  ASSERT_EQ(body.size(), 263u);
  RecordingControls controls;
  controls.WriteControlText(Control::内容框, body);
  controls.WriteControlText(Control::标题框, "Council backs parks budget");
  Workspace ws(controls);
  EXPECT_EQ(Summarize(ws), TextLanguage::English);

  // Normalization: "said, " becomes " said." (no space after it, a sentence of its own of 16
  // bytes); the stop and the line break collapse; the mark goes behind the closing quote; the
  // "." left after it is too short; the colon becomes a comma; the last line has no mark and
  // is lost. No comma lies within the first 20 bytes of a sentence.
  const ByteText s1 = "The city council approved a new budget for public parks.";
  const ByteText s2 = "Officials  said.";
  const ByteText s3 = "the parks budget will double by 2015.";
  const ByteText s4 = "Residents welcomed the parks plan, \"more trees, more benches.\"";
  const ByteText s5 = "Critics asked whether the budget is too large?";

  // Term text: The city council approved new budget public parks Officials parks budget will
  // double Residents welcomed parks plan more trees more benches Critics asked whether budget
  // too large — 27 words; budget (6, 11, 25) and park (8, 10, 16, from parks) count 3 each;
  // budget first by first occurrence. Both are in the title: 6 and 6.
  EXPECT_EQ(Hex(controls.Text(Control::标签3)), Hex(Zh("关键词： budget park  ")));
  EXPECT_EQ(Column(ws.keywordTable, 0), (std::vector<ByteText>{"budget", "park"}));
  EXPECT_EQ(Column(ws.keywordTable, 1), (std::vector<ByteText>{"6", "6"}));

  // Scores: s1 13, s2 1, s3 13, s4 7, s5 7 ("?" is no cue); stable ranking s1, s3, s4, s5, s2;
  // 56 + 37 + 62 + 46 + 16 = 217 bytes fit the 400 of "<200字".
  EXPECT_EQ(Column(ws.sentenceTable, 0), (std::vector<ByteText>{s1, s3, s4, s5, s2}));
  EXPECT_EQ(Column(ws.sentenceTable, 1), (std::vector<ByteText>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(Column(ws.sentenceTable, 2), (std::vector<ByteText>{"1", "3", "4", "5", "2"}));
  EXPECT_EQ(Column(ws.selectionTable, 1),
            (std::vector<ByteText>{"999998", "999997", "999996", "999995", "999994"}));

  // Body order, quotes removed: 215 bytes.
  EXPECT_EQ(controls.Text(Control::编辑框1),
            "The city council approved a new budget for public parks.Officials  said.the parks "
            "budget will double by 2015.Residents welcomed the parks plan, more trees, more "
            "benches.Critics asked whether the budget is too large?");
  EXPECT_EQ(Hex(controls.Text(Control::标签2)), Hex(Zh("原文131字，摘要107字")));
  EXPECT_EQ(controls.statsWrites.front(), "0%");
  EXPECT_EQ(ws.workingText, "Council backs parks budget");
}

}  // namespace
}  // namespace sumvelo
