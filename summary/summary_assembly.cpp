/*
 * Turns scored sentences into the summary: ranks them by score, keeps top-ranked ones while their
 * joined length fits twice the chosen limit, then restores body order through the selection table
 * and writes the cleaned text to the summary box. It expects the score and sequence columns
 * already filled.
 */
#include "summary/summary_assembly.h"

#include "state/replace_rules.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

// Subtracting the sequence number makes a descending key follow body order: sequence 3 gives
// 999996 and sequence 5 gives 999994, so 3 sorts first.
constexpr double kOrderBase = 999999;

constexpr ReplaceRule kSummaryCleanUp[] = {
    {"“", ""},
    {"”", ""},
    {"\"", ""},
    {"；", "。"},
};

}  // namespace

int LengthLimitFromIndex(int index) {
  switch (index) {
    case 0: return 200;
    case 1: return 300;
    case 2: return 400;
    case 3: return 500;
    default: return 300;
  }
}

void AssembleSummary(Workspace& ws) {
  WorkTable& sentences = ws.sentenceTable;
  WorkTable& selection = ws.selectionTable;

  sentences.SortByIntegerKeyDescending(kScoreColumn);
  const int n = sentences.RowCount();
  for (int r = 1; r <= n; ++r) sentences.SetCell(r - 1, kScoreColumn, NumberToText(r));  // the rank

  const long long budget = 2LL * LengthLimitFromIndex(ws.controls.ReadSelectedIndex());
  int k = 0;
  long long joined = 0;  // the length of the first k sentences joined
  for (int r = 0; r < n; ++r) {
    ++k;
    joined += TextLength(sentences.CellView(r, 0));
    // The overflowing sentence is dropped and the loop stops, so a shorter later sentence is never
    // tried.
    if (joined > budget) {
      --k;
      break;
    }
  }

  selection.DeleteAllRows();
  for (int r = 0; r < k; ++r) {
    selection.AppendRow(sentences.GetCell(r, 0));
    const double key = kOrderBase - TextToNumber(sentences.CellView(r, kSequenceColumn));
    selection.SetCell(selection.RowCount() - 1, kOrderKeyColumn, NumberToText(key));
  }

  ws.controls.WriteControlText(Control::编辑框1, ByteText());
  selection.SortByIntegerKeyDescending(kOrderKeyColumn);
  ByteText summary;
  for (int r = 0; r < selection.RowCount(); ++r) summary.append(selection.CellView(r, 0));
  ws.controls.WriteControlText(Control::编辑框1, ApplyFewRules(std::move(summary), kGbkRules<kSummaryCleanUp>));
}

}  // namespace sumvelo
