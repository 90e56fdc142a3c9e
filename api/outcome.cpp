#include "api/outcome.h"

#include <utility>

#include "encoding/gb18030.h"
#include "run/summarize.h"
#include "state/workspace.h"
#include "text/numbers.h"

namespace sumvelo::api {

namespace {

// RunControls are the headless controls of one run, the body box holding `body`. With
// `handOver`, the box gives its text to the first read instead of a copy and is empty after
// it, while ReadControlTextLength still gives the body's length: the run reads the body once,
// into its working text, and later only its length, so a run whose body is not needed
// afterwards (no spans to find) does not hold it twice.
class RunControls : public HeadlessControls {
 public:
  RunControls(ByteText body, bool handOver) : handOver_(handOver), length_(static_cast<int>(body.size())) {
    if (handOver_) {
      body_ = std::move(body);
    } else {
      SetText(Control::内容框, std::move(body));
    }
  }
  ByteText ReadControlText(Control c) override {
    if (c == Control::内容框 && handOver_) return std::exchange(body_, ByteText());
    return HeadlessControls::ReadControlText(c);
  }
  int ReadControlTextLength(Control c) override {
    if (c == Control::内容框 && handOver_) return length_;
    return HeadlessControls::ReadControlTextLength(c);
  }

 private:
  bool handOver_;
  int length_;
  ByteText body_;  // with handOver, until the first read
};

// Run summarizes `body`, which the body box takes over, with the title, limit and line breaks
// of `document`; see SummarizeDocument.
Outcome Run(ByteText body, const Document& document, const EventHook& onEvents, bool tables) {
  RunControls controls(std::move(body), !tables);
  if (onEvents) controls.SetEventHook([&onEvents](HeadlessControls& c) { onEvents(c); });
  controls.WriteControlText(Control::标题框, document.title);
  controls.SetSelectedIndex(document.limitIndex);
  Workspace ws(controls);

  Outcome outcome;
  outcome.language = Summarize(ws).value_or(TextLanguage::Neither);
  outcome.summary = controls.Text(Control::编辑框1);
  outcome.keywordLine = controls.Text(Control::标签3);
  outcome.statsLine = controls.Text(Control::标签2);
  outcome.chosen = ws.selectionTable.RowCount();
  if (!tables) return outcome;
  const ByteText& engineBody = controls.Text(Control::内容框);  // the hook cannot change it
  outcome.spans = ToCallerSpans(engineBody, document.lineBreaks,
                                SentenceSpans(engineBody, ws.sentenceTable));
  outcome.keywords = std::move(ws.keywordTable);
  outcome.sentences = std::move(ws.sentenceTable);
  return outcome;
}

// Header returns the result's texts and keywords, without sentences.
Result Header(const Document& document, int limit, const Outcome& outcome) {
  using encoding::FromEngine;
  Result result;
  result.title = FromEngine(document.title);
  result.limit = limit;
  result.language = LanguageName(outcome.language);
  result.summary = FromEngine(outcome.summary);
  result.keyword_line = FromEngine(outcome.keywordLine);
  result.stats_line = FromEngine(outcome.statsLine);
  const WorkTable& keywords = outcome.keywords;
  result.keywords.reserve(static_cast<std::size_t>(keywords.RowCount()));
  for (int row = 0; row < keywords.RowCount(); ++row) {
    result.keywords.push_back(
        {FromEngine(keywords.CellView(row, 0)), FromEngine(keywords.CellView(row, 1))});
  }
  return result;
}

// SentenceAt returns row `row` of the outcome's sentence table as a result sentence.
Sentence SentenceAt(const Outcome& outcome, int row) {
  using encoding::FromEngine;
  const WorkTable& sentences = outcome.sentences;
  Sentence sentence{FromEngine(sentences.CellView(row, 0)), FromEngine(sentences.CellView(row, 1)),
                    FromEngine(sentences.CellView(row, 2))};
  if (static_cast<std::size_t>(row) < outcome.spans.size()) {
    if (const auto& span = outcome.spans[static_cast<std::size_t>(row)]) {
      sentence.start = span->start;
      sentence.end = span->end;
    }
  }
  const int rank = TextToInteger(sentences.CellView(row, 1));
  sentence.chosen = rank >= 1 && rank <= outcome.chosen;
  return sentence;
}

}  // namespace

Outcome SummarizeDocument(const Document& document, const EventHook& onEvents) {
  return Run(document.body, document, onEvents, true);
}

Outcome SummarizeDocument(Document&& document, const EventHook& onEvents, bool tables) {
  return Run(std::move(document.body), document, onEvents, tables);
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
  Result result = Header(document, limit, outcome);
  const int rows = outcome.sentences.RowCount();
  result.sentences.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) result.sentences.push_back(SentenceAt(outcome, row));
  return result;
}

Result ToResult(const Document& document, int limit, Outcome&& outcome) {
  Result result = Header(document, limit, outcome);
  // From the last row up, each row deleted once converted: the converted texts take the place
  // of the rows they came from.
  const int rows = outcome.sentences.RowCount();
  result.sentences.resize(static_cast<std::size_t>(rows));
  for (int row = rows - 1; row >= 0; --row) {
    result.sentences[static_cast<std::size_t>(row)] = SentenceAt(outcome, row);
    outcome.sentences.DeleteRow(row);
  }
  return result;
}

}  // namespace sumvelo::api
