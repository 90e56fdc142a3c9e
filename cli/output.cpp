/*
 * Turns one Document and its Outcome into the three forms the command line writes: plain lines, a
 * JSON object and an HTML page. Every engine text passes through encoding::FromEngine to UTF-8
 * first. PlainText alone converts back to GB18030, when the input encoding is not Utf8, while
 * ResultJson and HtmlText stay UTF-8. LanguageName supplies the language string that both JSON and
 * HTML carry.
 */
#include "cli/output.h"

#include "encoding/gb18030.h"
#include "html/html_page.h"
#include "text/numbers.h"

namespace sumvelo::cli {

// Neither, and any value outside the three named ones, falls through to "neither".
std::string_view LanguageName(TextLanguage language) {
  switch (language) {
    case TextLanguage::Chinese: return "chinese";
    case TextLanguage::English: return "english";
    case TextLanguage::Neither: break;
  }
  return "neither";
}

std::string PlainText(const Outcome& outcome, InputEncoding encoding) {
  std::string text;
  // The three texts go out in this fixed order, each ending in one line feed, so an empty text
  // still yields an empty line.
  for (const ByteText* line : {&outcome.summary, &outcome.keywordLine, &outcome.statsLine}) {
    text += encoding::FromEngine(*line);
    text += '\n';
  }
  // Going through UTF-8 also for GBK output turns a character cut by the summary limit into
  // U+FFFD instead of writing a broken byte pair.
  return encoding == InputEncoding::Utf8 ? text : encoding::Utf8ToGb18030(text);
}

nlohmann::ordered_json ResultJson(const Document& document, int limit, const Outcome& outcome) {
  using encoding::FromEngine;
  // Cells are converted as text and never parsed, so a weight stays the string the table holds.
  auto cell = [](const WorkTable& table, int row, int column) {
    return FromEngine(table.CellView(row, column));
  };
  nlohmann::ordered_json keywords = nlohmann::ordered_json::array();
  for (int row = 0; row < outcome.keywords.RowCount(); ++row) {
    keywords.push_back({{"term", cell(outcome.keywords, row, 0)},
                        {"weight", cell(outcome.keywords, row, 1)}});
  }
  nlohmann::ordered_json sentences = nlohmann::ordered_json::array();
  for (int row = 0; row < outcome.sentences.RowCount(); ++row) {
    nlohmann::ordered_json start = nullptr, end = nullptr;
    // Rows past the end of outcome.spans, or with an empty span, keep null for start and end.
    if (static_cast<std::size_t>(row) < outcome.spans.size()) {
      if (const auto& span = outcome.spans[static_cast<std::size_t>(row)]) {
        start = span->start;
        end = span->end;
      }
    }
    sentences.push_back({{"text", cell(outcome.sentences, row, 0)},
                         {"rank", cell(outcome.sentences, row, 1)},
                         {"seq", cell(outcome.sentences, row, 2)},
                         {"start", std::move(start)},
                         {"end", std::move(end)}});
  }
  // ordered_json keeps insertion order, so the keys appear in the order they are assigned below.
  nlohmann::ordered_json result;
  result["title"] = FromEngine(document.title);
  result["limit"] = limit;
  result["language"] = LanguageName(outcome.language);
  result["summary"] = FromEngine(outcome.summary);
  result["keyword_line"] = FromEngine(outcome.keywordLine);
  result["stats_line"] = FromEngine(outcome.statsLine);
  result["keywords"] = std::move(keywords);
  result["sentences"] = std::move(sentences);
  return result;
}

std::string HtmlText(const Document& document, const Outcome& outcome) {
  using encoding::FromEngine;
  html::Page page;
  page.title = FromEngine(document.title);
  page.body = FromEngine(document.body);
  page.summary = FromEngine(outcome.summary);
  page.keywordLine = FromEngine(outcome.keywordLine);
  page.statsLine = FromEngine(outcome.statsLine);
  page.language = LanguageName(outcome.language);
  // The page's article has LF line breaks: count the spans in it.
  const auto spans = ToCallerSpans(document.body, page.body, outcome.byteSpans);
  for (int row = 0; row < outcome.sentences.RowCount(); ++row) {
    const int rank = TextToInteger(outcome.sentences.CellView(row, 1));
    const auto& span = spans[static_cast<std::size_t>(row)];
    // Example: with outcome.chosen 3, a row ranked 2 is highlighted, while a row ranked 0 or 4, or
    // a row without a span, is left out.
    if (rank >= 1 && rank <= outcome.chosen && span) {
      page.chosen.push_back({span->start, span->end, rank});
    }
  }
  return html::HtmlPage(page);
}

}  // namespace sumvelo::cli
