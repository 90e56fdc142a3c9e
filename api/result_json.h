// A Result as JSON: the object `sumvelo --json` prints and every `sumvelo --jsonl` answer holds.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "api/outcome.h"
#include "sumvelo/sumvelo.h"

namespace sumvelo::api {

// ResultJson returns the object
//   {"title", "limit", "language", "summary", "keyword_line", "stats_line",
//    "keywords": [{"term", "weight"}], "sentences": [{"text", "rank", "seq", "start", "end"}]}
// with the result's texts, rows in the result's order; "start" and "end" are null for a sentence
// without a span. This object, dumped, is the literal form of what ResultJsonText writes
// straight from the result; the programs use ResultJsonText, the tests compare the two.
nlohmann::ordered_json ResultJson(const Result& result);
nlohmann::ordered_json ResultJson(Result&& result);  // the same, with the texts moved in

// AddResultJson appends the keys of ResultJson(result), in the same order and with the same
// values, to the object `out` (a null `out` becomes an object first; `out` must not hold those
// keys already), moving the result's texts into it.
void AddResultJson(nlohmann::ordered_json& out, Result&& result);

// ResultJson of a document's outcome is ResultJson(ToResult(document, limit, outcome)).
nlohmann::ordered_json ResultJson(const Document& document, int limit, const Outcome& outcome);

// ResultJsonLine returns DumpJson of the object that has "id" (when `id` is not null) followed
// by the keys of ResultJson(result): the same bytes, written straight from the result without
// building the object. A text that is not valid UTF-8 is written as DumpJson writes it.
std::string ResultJsonLine(const Result& result, const nlohmann::ordered_json* id = nullptr);

// ResultJsonText returns DumpJson(object, indent) of the same object, written straight from the
// result in the same way: ResultJsonLine when `indent` is negative. An `id` that is an object or
// an array is written on one line (answers with an id are lines).
std::string ResultJsonText(const Result& result, int indent,
                           const nlohmann::ordered_json* id = nullptr);

// AppendJsonString appends `text` as DumpJson writes a string on one line: in quotes, with " and
// \ escaped, \b \f \n \r \t for those bytes, \u00xx for the other bytes below 0x20, and every
// other byte as it is; text that is not valid UTF-8 goes through DumpJson (U+FFFD in place of
// each ill-formed part).
void AppendJsonString(std::string& out, std::string_view text);

// DumpJson writes a value on one line (indent < 0) or indented by `indent` spaces per level;
// bytes of a string that are not UTF-8 (messages may quote the input) become U+FFFD.
std::string DumpJson(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace sumvelo::api
