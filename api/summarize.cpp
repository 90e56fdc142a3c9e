// The library's front door: one document from bytes to a Result.
#include <string>
#include <utility>

#include "api/outcome.h"
#include "api/prepare_text.h"
#include "encoding/byte_limit.h"
#include "encoding/gb18030.h"
#include "html/html_page.h"
#include "sumvelo/sumvelo.h"

#ifndef SUMVELO_VERSION
#error "SUMVELO_VERSION must be defined by the build"
#endif

namespace sumvelo {
namespace {

api::InputEncoding ToInputEncoding(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8: return api::InputEncoding::Utf8;
    case Encoding::kGbk: return api::InputEncoding::Gb18030;
    case Encoding::kAuto: break;
  }
  return api::InputEncoding::Auto;
}

// CheckSize throws InputError for a text longer than the document's limit.
void CheckSize(const std::string& text, const std::string& source, std::string_view what,
               std::size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  std::string where(what);
  if (!source.empty()) where += " (" + source + ")";
  throw InputError(where + " is " + std::to_string(text.size()) +
                   " bytes, more than the limit of " + encoding::ByteLimitText(maxBytes));
}

}  // namespace

const char* Version() noexcept { return SUMVELO_VERSION; }

InputError::~InputError() = default;

namespace {

// Run is Summarize; with `givenUp` (the document itself, which the caller gives up) it empties
// the title and body there once each is read.
Result Run(const Document& document, const Watch& watch, Detail detail, Document* givenUp) {
  const bool tables = detail == Detail::kTables;
  const std::optional<int> limitIndex = api::LimitIndex(document.limit);
  if (!limitIndex) {
    throw InputError("limit must be 200, 300, 400 or 500, not " + std::to_string(document.limit));
  }
  const api::InputEncoding encoding = ToInputEncoding(document.encoding);
  api::Document boxes;
  boxes.limitIndex = *limitIndex;
  encoding::TextEncoding chosen{};
  CheckSize(document.title, document.title_source, "title", document.max_body_bytes);
  boxes.title = api::PrepareTitle({document.title, document.title_source}, encoding, &chosen);
  if (givenUp) std::string().swap(givenUp->title);
  if (watch.read) watch.read("title", encoding::EncodingName(chosen));
  CheckSize(document.body, document.body_source, "body", document.max_body_bytes);
  // The line breaks as given only serve the sentence spans, which come with the tables.
  boxes.body = api::PrepareBody({document.body, document.body_source}, encoding, &chosen,
                                tables ? &boxes.lineBreaks : nullptr);
  if (givenUp) std::string().swap(givenUp->body);
  if (watch.read) watch.read("body", encoding::EncodingName(chosen));

  api::EventHook onEvents;
  if (watch.progress) {
    onEvents = [&watch](const HeadlessControls& controls) {
      watch.progress(encoding::FromEngine(controls.Text(Control::标签2)));
    };
  }
  // The body moves on into the run; the title stays in `boxes` for the result.
  api::Outcome outcome = api::SummarizeDocument(std::move(boxes), onEvents, tables);
  return api::ToResult(boxes, document.limit, std::move(outcome));
}

}  // namespace

Result Summarize(const Document& document, const Watch& watch) {
  return Run(document, watch, Detail::kTables, nullptr);
}

Result Summarize(const Document& document, const Watch& watch, Detail detail) {
  return Run(document, watch, detail, nullptr);
}

Result Summarize(Document&& document, const Watch& watch, Detail detail) {
  return Run(document, watch, detail, &document);
}

std::string ToHtml(const Document& document, const Result& result) {
  CheckSize(document.body, document.body_source, "body", document.max_body_bytes);
  html::Page page;
  page.title = result.title;
  page.body = api::BodyAsGiven({document.body, document.body_source},
                               ToInputEncoding(document.encoding));
  page.summary = result.summary;
  page.keywordLine = result.keyword_line;
  page.statsLine = result.stats_line;
  page.language = result.language;
  for (const Sentence& s : result.sentences) {
    if (s.chosen && s.start >= 0) page.chosen.push_back({s.start, s.end, std::stoi(s.rank)});
  }
  return html::HtmlPage(page);
}

}  // namespace sumvelo
