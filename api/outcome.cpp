#include "api/outcome.h"

#include <utility>

#include "encoding/gb18030.h"
#include "run/summarize.h"
#include "state/workspace.h"

namespace sumvelo::api {

Outcome SummarizeDocument(const Document& document, const EventHook& onEvents) {
  HeadlessControls controls;
  if (onEvents) controls.SetEventHook([&onEvents](HeadlessControls& c) { onEvents(c); });
  controls.WriteControlText(Control::标题框, document.title);
  controls.WriteControlText(Control::内容框, document.body);
  controls.SetSelectedIndex(document.limitIndex);
  Workspace ws(controls);

  Outcome outcome;
  outcome.language = Summarize(ws).value_or(TextLanguage::Neither);
  outcome.summary = controls.Text(Control::编辑框1);
  outcome.keywordLine = controls.Text(Control::标签3);
  outcome.statsLine = controls.Text(Control::标签2);
  outcome.keywords = std::move(ws.keywordTable);
  outcome.sentences = std::move(ws.sentenceTable);
  return outcome;
}

std::string_view LanguageName(TextLanguage language) {
  switch (language) {
    case TextLanguage::Chinese: return "chinese";
    case TextLanguage::English: return "english";
    case TextLanguage::Neither: break;
  }
  return "neither";
}

Result ToResult(const Document& document, int limit, const Outcome& outcome) {
  using encoding::FromEngine;
  auto cell = [](const WorkTable& table, int row, int column) {
    return FromEngine(table.CellView(row, column));
  };
  Result result;
  result.title = FromEngine(document.title);
  result.limit = limit;
  result.language = LanguageName(outcome.language);
  result.summary = FromEngine(outcome.summary);
  result.keyword_line = FromEngine(outcome.keywordLine);
  result.stats_line = FromEngine(outcome.statsLine);
  result.keywords.reserve(static_cast<std::size_t>(outcome.keywords.RowCount()));
  for (int row = 0; row < outcome.keywords.RowCount(); ++row) {
    result.keywords.push_back({cell(outcome.keywords, row, 0), cell(outcome.keywords, row, 1)});
  }
  result.sentences.reserve(static_cast<std::size_t>(outcome.sentences.RowCount()));
  for (int row = 0; row < outcome.sentences.RowCount(); ++row) {
    result.sentences.push_back({cell(outcome.sentences, row, 0), cell(outcome.sentences, row, 1),
                                cell(outcome.sentences, row, 2)});
  }
  return result;
}

}  // namespace sumvelo::api
