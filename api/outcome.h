// One document through the engine on state of its own, and what the run leaves turned into the
// public Result.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/sentence_spans.h"
#include "state/controls.h"
#include "state/text_language.h"
#include "sumvelo/sumvelo.h"
#include "text/byte_text.h"
#include "text/work_table.h"

namespace sumvelo::api {

// Document is what the window's boxes would hold before the summarize button is pressed.
struct Document {
  ByteText title;      // 标题框, engine bytes
  ByteText body;       // 内容框, engine bytes with CR LF line breaks
  int limitIndex = 0;  // 组合框1
  std::string lineBreaks = {};  // the body's line breaks as the caller gave them, in order
};

// Outcome is what a run leaves on the window and in the work tables.
struct Outcome {
  TextLanguage language = TextLanguage::Neither;
  ByteText summary;      // 编辑框1
  ByteText keywordLine;  // 标签3
  ByteText statsLine;    // 标签2
  WorkTable keywords{2};
  WorkTable sentences{3};
  int chosen = 0;  // the summary holds the sentences ranked 1 to chosen (the selection table)
  // Where each row of `sentences` stands in the body, in code points of the body as the caller
  // gave it (Document::lineBreaks); nothing for an empty row.
  std::vector<std::optional<CodePointSpan>> spans;
};

// EventHook sees the controls whenever the run lets the window handle its events (about every
// 30 ms during keyword extraction): 标签2 holds the progress text then. It must not change the
// controls; it may throw RunAbandoned.
using EventHook = std::function<void(const HeadlessControls&)>;

// SummarizeDocument runs one Summarize on fresh controls and a fresh workspace, so that every
// document starts from the window's start-up state, and returns what the run left, with the
// place of every sentence in the body. The hook, if
// any, only watches: the outcome is the same with or without one.
Outcome SummarizeDocument(const Document& document, const EventHook& onEvents = {});

// SummarizeDocument of a document the caller gives up moves document.body into the body box
// instead of copying it, and leaves the rest of the document as it was. With `tables` false it
// leaves the outcome's tables and spans empty.
Outcome SummarizeDocument(Document&& document, const EventHook& onEvents, bool tables);

// LanguageName returns "chinese", "english" or "neither".
std::string_view LanguageName(TextLanguage language);

// ToResult returns the outcome of `document` as UTF-8 texts (engine CR LF becoming LF; a
// character cut in two becoming U+FFFD), table cells as the text they hold, rows top to
// bottom. `limit` is the summary limit in characters (200..500).
Result ToResult(const Document& document, int limit, const Outcome& outcome);

// ToResult of an outcome the caller gives up gives the same result, and frees each sentence row
// of the outcome once it is converted, so that the sentences are not held twice in full.
Result ToResult(const Document& document, int limit, Outcome&& outcome);

}  // namespace sumvelo::api
