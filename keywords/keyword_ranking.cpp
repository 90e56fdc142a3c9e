/*
 * Ranks the keyword table by weight, writes the keyword line to 标签3, and boosts keywords found in
 * the title. Both boost entry points overwrite ws.workingText with the normalized title before
 * DoubleKeywordsInTitle searches it, so the working text no longer holds the body text afterwards.
 */
#include "keywords/keyword_ranking.h"

#include "state/chinese_word_breaks.h"
#include "state/replace_rules.h"
#include "text/gbk_literal.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

// The doubled-space rule is listed twice so that a run of spaces left by the replacements shrinks
// once more.
constexpr ReplaceRule kTitlePunctuation[] = {
    {"，", " "},
    {"、", " "},
    {"…", " "},
    {"“", " "},
    {"”", " "},
    {"：", " "},
    {"！", " "},
    {"‘", " "},
    {"’", " "},
    {"（", " "},
    {"）", " "},
    {"；", " "},
    {"？", " "},
    {",", " "},
    {"　", " "},
    {"—", " "},
    {"  ", " "},  // twice: doubled spaces
    {"  ", " "},
};

constexpr auto kTitleNormalization = JoinRules(kTitlePunctuation, kChineseWordBreaks);

}  // namespace

void RankAndShowKeywords(Workspace& ws, std::int32_t probeRow) {
  WorkTable& table = ws.keywordTable;
  table.SortByIntegerKeyDescending(kWeightColumn);
  ByteText line(kGbk<"关键词： ">);
  const ByteText probe = table.GetCell(probeRow, 0);
  // The probe is tested once, so the loop below appends either all three top terms or none of
  // them.
  const bool found = FindText(ws.workingText, probe, true) != -1;
  for (int k = 1; k <= 3; ++k) {
    if (found) line = ConcatTexts({line, table.CellView(k - 1, 0), " "});
  }
  ws.controls.WriteControlText(Control::标签3, line);
}

namespace {

// DoubleKeywordsInTitle doubles the weight of every keyword found in the working text, the
// normalized title, and sorts the keyword table again.
void DoubleKeywordsInTitle(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  const int n = table.RowCount();
  for (int i = 0; i < n; ++i) {
    // Each row is tested once, so a term occurring several times in the title is still doubled
    // only once.
    if (FindText(ws.workingText, table.CellView(i, 0), true) != -1) {
      const double weight = TextToNumber(table.CellView(i, kWeightColumn));
      table.SetCell(i, kWeightColumn, NumberToText(weight * 2));
    }
  }
  table.SortByIntegerKeyDescending(kWeightColumn);
}

}  // namespace

void BoostByTitle(Workspace& ws) {
  ws.workingText = ApplyFewRules(ws.controls.ReadControlText(Control::标题框), kGbkRules<kTitleNormalization>);
  DoubleKeywordsInTitle(ws);
}

void BoostByTitleLiteral(Workspace& ws) {
  ws.workingText = ApplyRules(ws.controls.ReadControlText(Control::标题框), kGbkRules<kTitleNormalization>);
  DoubleKeywordsInTitle(ws);
}

}  // namespace sumvelo
