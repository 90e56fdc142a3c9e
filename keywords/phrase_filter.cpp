/*
 * Drops keyword rows whose term holds the merge mark or a given word, in three forms: row by row
 * on the table with events after each row, in one gathered pass that rewrites the table only when
 * a row goes, and by compaction on rows kept outside the table.
 */
#include "keywords/phrase_filter.h"

#include <vector>

#include "keywords/phrase_merge.h"
#include "text/gbk_literal.h"
#include "text/primitives.h"

namespace sumvelo {

bool IsFilteredPhrase(ByteView term) {
  return FindText(term, MergeMark(), true) != -1 || FindText(term, kGbk<"这个">, true) != -1;
}

bool HoldsFilteredWord(ByteView term) {
  const ByteView mark = MergeMark();
  const ByteView word = kGbk<"这个">;
  // The walk steps by character, so a match is tried only at a character start; comparing the
  // first byte first skips most starts cheaply.
  for (std::size_t i = 0; i < term.size(); i += static_cast<std::size_t>(CharLengthAt(term, i))) {
    const char first = term[i];
    if ((first == mark[0] && term.substr(i).starts_with(mark)) ||
        (first == word[0] && term.substr(i).starts_with(word))) {
      return true;
    }
  }
  return false;
}

void FilterPhrasesLiteral(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  int r = 0;
  // r advances only when its row stays, since a deletion moves the next row into r.
  while (r < table.RowCount()) {
    if (IsFilteredPhrase(table.CellView(r, kTermColumn))) {
      table.DeleteRow(r);
    } else {
      ++r;
    }
    ws.controls.ProcessPendingEvents();
  }
}

void FilterPhrases(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  std::vector<std::vector<ByteText>> kept;
  for (int r = 0; r < table.RowCount(); ++r) {
    if (HoldsFilteredWord(table.CellView(r, kTermColumn))) continue;
    std::vector<ByteText> cells;
    for (int c = 0; c < table.ColumnCount(); ++c) cells.push_back(table.GetCell(r, c));
    kept.push_back(std::move(cells));
  }
  // When nothing is dropped the table is left as it is, without a yield.
  if (static_cast<int>(kept.size()) == table.RowCount()) return;
  table.DeleteAllRows();
  for (std::vector<ByteText>& cells : kept) {
    table.AppendRow(std::move(cells[0]));
    for (int c = 1; c < table.ColumnCount(); ++c) {
      table.SetCell(table.RowCount() - 1, c, std::move(cells[static_cast<std::size_t>(c)]));
    }
  }
  ws.YieldToWindow();
}

void FilterPhrases(PhraseRows& rows) {
  std::size_t kept = 0;
  for (std::size_t r = 0; r < rows.terms.size(); ++r) {
    if (HoldsFilteredWord(rows.terms[r])) continue;
    if (kept != r) {
      rows.terms[kept] = std::move(rows.terms[r]);
      rows.weights[kept] = std::move(rows.weights[r]);
    }
    ++kept;
  }
  rows.terms.resize(kept);
  rows.weights.resize(kept);
}

}  // namespace sumvelo
