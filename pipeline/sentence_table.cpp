#include "pipeline/sentence_table.h"

#include <cstring>
#include <string_view>

#include "text/gbk_literal.h"
#include "text/numbers.h"
#include "text/primitives.h"
#include "text/view_index.h"

namespace sumvelo {
namespace {

// Removes the first bracket pair of `t` (its first `open` up to and including its first `close`)
// when that close comes after that open. Returns false when `t` is left as it was.
bool RemoveBracketPair(ByteText& t, ByteView open, ByteView close) {
  const int p = FindText(t, open, true);
  if (p == -1) return false;
  const int q = FindText(t, close, true);
  if (q == -1 || q < p) return false;  // no closing bracket after the opening one: keep it all
  const auto after = static_cast<std::size_t>(q - 1) + close.size();
  t = ConcatTexts({LeftBytes(t, p - 1), ByteView(t).substr(std::min(after, t.size()))});
  return true;
}

// Drops everything up to the first `comma` plus `skip` bytes after the comma's position when
// that comma lies within the first `window` bytes.
bool RemoveLeadIn(ByteText& t, int window, ByteView comma, std::size_t skip) {
  const int pos = FindText(LeftBytes(t, window), comma, true);
  if (pos == -1) return false;
  const std::size_t from = static_cast<std::size_t>(pos - 1) + skip;
  t = from >= t.size() ? ByteText() : t.substr(from);
  return true;
}

// CutSentences is SplitSentences up to the blanking of repeats.
void CutSentences(Workspace& ws) {
  WorkTable& table = ws.sentenceTable;
  table.DeleteAllRows();
  const ByteView b = ws.workingText;
  std::size_t start = 0;  // first byte of the current segment
  for (std::size_t i = 0; i + 1 < b.size(); ++i) {
    const void* hit = std::memchr(b.data() + i, 0xA1, b.size() - 1 - i);
    if (hit == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(hit) - b.data());
    if (static_cast<unsigned char>(b[i + 1]) != 0xFE) continue;
    if (i - start >= static_cast<std::size_t>(kMinSentenceBytes)) {
      table.AppendRow(b.substr(start, i - start));
      const int row = table.RowCount() - 1;
      table.SetCell(row, kSequenceColumn, NumberToText(table.RowCount()));
      table.SetCell(row, kScoreColumn, "1");
    }
    start = i + 2;
  }
}

}  // namespace

void SplitSentences(Workspace& ws) {
  CutSentences(ws);
  BlankRepeatedSentences(ws.sentenceTable);
}

void SplitSentencesLiteral(Workspace& ws) {
  CutSentences(ws);
  BlankRepeatedSentencesLiteral(ws.sentenceTable);
}

void BlankRepeatedSentences(WorkTable& sentences) {
  ViewIndex seen(static_cast<std::size_t>(sentences.RowCount()));
  std::vector<int> repeats;
  for (int r = 0; r < sentences.RowCount(); ++r) {
    const ByteView text = sentences.CellView(r, 0);
    if (text.empty()) continue;  // an empty row blanks nothing and cannot be blanked further
    const std::size_t before = seen.Size();
    if (seen.Add(text) < before) repeats.push_back(r);
  }
  for (int r : repeats) sentences.SetCell(r, 0, ByteText());
}

void BlankRepeatedSentencesLiteral(WorkTable& sentences) {
  const int n = sentences.RowCount();
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n - i; ++j) {
      if (TextEquals(sentences.GetCell(i - 1, 0), sentences.GetCell(i + j - 1, 0))) {
        sentences.SetCell(i + j - 1, 0, ByteText());
      }
    }
  }
}

void TrimSentences(Workspace& ws, TextLanguage language) {
  constexpr ByteView kOpen = kGbk<"（">, kClose = kGbk<"）">, kComma = kGbk<"，">;
  const bool chinese = language == TextLanguage::Chinese;
  WorkTable& table = ws.sentenceTable;
  const int count = table.RowCount();
  for (int r = 0; r < count; ++r) {
    // Most sentences hold no bracket and no comma early on: their bytes alone show that none
    // of the finds below can succeed.
    {
      const ByteView v = table.CellView(r, 0);
      const bool quiet = chinese ? v.find(kOpen) == ByteView::npos &&
                                       v.find('(') == ByteView::npos &&
                                       v.substr(0, 10).find(kComma) == ByteView::npos
                                 : v.find('(') == ByteView::npos &&
                                       v.substr(0, 20).find(',') == ByteView::npos;
      if (quiet) continue;
    }
    ByteText t = table.GetCell(r, 0);
    bool changed = false;
    if (chinese) {
      for (int k = 0; k < 2; ++k) changed |= RemoveBracketPair(t, kOpen, kClose);
    }
    for (int k = 0; k < 4; ++k) changed |= RemoveBracketPair(t, "(", ")");
    if (chinese) {
      changed |= RemoveLeadIn(t, 10, kComma, 2);
    } else {
      changed |= RemoveLeadIn(t, 20, ",", 2);
    }
    if (changed) table.SetCell(r, 0, std::move(t));
  }
}

void RebuildWorkingText(Workspace& ws) {
  constexpr ByteView kMark = kGbk<"〓">;
  const WorkTable& table = ws.sentenceTable;
  ByteText().swap(ws.workingText);  // the marked text is in the table now
  const int count = table.RowCount();
  std::size_t bytes = 0;
  for (int r = 0; r < count; ++r) bytes += table.CellView(r, 0).size();
  ByteText joined;
  joined.reserve(bytes);
  for (int r = 0; r < count; ++r) joined.append(table.CellView(r, 0));
  // Without the mark's bytes anywhere, the replace would only copy.
  ws.workingText = joined.find(kMark) == ByteText::npos ? std::move(joined) : ReplaceText(joined, kMark, "");
}

}  // namespace sumvelo
