/*
 * Folds every phrase into the longer ones that contain it, either by testing each pair of rows of
 * the keyword table or, in the fast form, by copying terms and weights into PhraseRows, proposing
 * rows through a SubstringIndex and writing the results back. MergeMark supplies the text cut into
 * the containing term, which the filter later keys on.
 */
#include "keywords/phrase_merge.h"

#include "keywords/substring_index.h"
#include "text/gbk_literal.h"
#include "text/numbers.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

// AddWeight adds row b's weight to row a's, through the text the table holds.
void AddWeight(WorkTable& table, int a, int b) {
  // Both weights are read from text and the sum written back as text, so each addition makes the
  // same round trip in both forms.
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
    // termB is read again for every pair, so a rewrite made for an earlier row a shapes what later
    // rows find in it.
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

void MergeContainedPhrases(PhraseRows& rows, Workspace& ws) {
  const std::size_t n = rows.terms.size();
  SubstringIndex index(rows.terms, MergeMark());
  for (std::size_t a = 0; a < n; ++a) {
    const ByteView termA = rows.terms[a];  // row a's own term is not rewritten in its turn
    for (int row : index.Candidates(termA)) {
      const auto b = static_cast<std::size_t>(row);
      if (b == a) continue;
      ByteText& termB = rows.terms[b];
      if (FindText(termB, termA, true) == -1) continue;  // the term it held once contained A
      ByteText rewritten = ReplaceText(termB, termA, MergeMark());
      // ReplaceText is exact while FindText ignores case, so a match differing only in case can
      // leave termB unchanged; then nothing new is indexed, yet the weight is still added.
      if (rewritten != termB) index.Add(row, rewritten);
      termB = std::move(rewritten);
      rows.weights[a] = NumberToText(TextToNumber(rows.weights[a]) + TextToNumber(rows.weights[b]));
    }
    ws.YieldToWindow();
  }
}

void MergeContainedPhrases(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  const int n = table.RowCount();
  PhraseRows rows;
  for (int r = 0; r < n; ++r) {
    rows.terms.push_back(table.GetCell(r, kTermColumn));
    rows.weights.push_back(table.GetCell(r, kWeightColumn));
  }
  MergeContainedPhrases(rows, ws);
  for (int r = 0; r < n; ++r) {
    table.SetCell(r, kTermColumn, std::move(rows.terms[static_cast<std::size_t>(r)]));
    table.SetCell(r, kWeightColumn, std::move(rows.weights[static_cast<std::size_t>(r)]));
  }
}

}  // namespace sumvelo
