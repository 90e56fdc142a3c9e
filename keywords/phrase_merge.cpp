#include "keywords/phrase_merge.h"

#include "keywords/substring_index.h"
#include "text/gbk_literal.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

// AddWeight adds row b's weight to row a's, through the text the table holds.
void AddWeight(WorkTable& table, int a, int b) {
  const double sum = TextToNumber(table.CellView(a, kWeightColumn)) +
                     TextToNumber(table.CellView(b, kWeightColumn));
  table.SetCell(a, kWeightColumn, NumberToText(sum));
}

}  // namespace

const ByteText& MergeMark() {
  static const ByteText kMergeMark = Gbk("、");
  return kMergeMark;
}

void MergeContainedPhrasesLiteral(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  const int n = table.RowCount();
  for (int a = 0; a < n; ++a) {
    const ByteText termA = table.GetCell(a, kTermColumn);
    for (int b = 0; b < n; ++b) {
      if (b == a) continue;
      const ByteText termB = table.GetCell(b, kTermColumn);
      if (FindText(termB, termA, true) != -1) {
        table.SetCell(b, kTermColumn, ReplaceText(termB, termA, MergeMark()));
        AddWeight(table, a, b);
      }
      ws.controls.ProcessPendingEvents();
    }
  }
}

void MergeContainedPhrases(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  const int n = table.RowCount();
  SubstringIndex index(table, MergeMark());
  for (int a = 0; a < n; ++a) {
    const ByteText termA = table.GetCell(a, kTermColumn);
    for (int b : index.Candidates(termA)) {
      if (b == a) continue;
      const ByteView termB = table.CellView(b, kTermColumn);
      if (FindText(termB, termA, true) == -1) continue;  // the term it held once contained A
      ByteText rewritten = ReplaceText(termB, termA, MergeMark());
      if (rewritten != termB) index.Add(b, rewritten);
      table.SetCell(b, kTermColumn, std::move(rewritten));
      AddWeight(table, a, b);
    }
    ws.YieldToWindow();
  }
}

}  // namespace sumvelo
