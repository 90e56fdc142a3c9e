// A Result as JSON: the object `sumvelo --json` prints and every `sumvelo --jsonl` answer holds.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "api/outcome.h"
#include "sumvelo/sumvelo.h"

namespace sumvelo::api {

// ResultJson returns the object
//   {"title", "limit", "language", "summary", "keyword_line", "stats_line",
//    "keywords": [{"term", "weight"}], "sentences": [{"text", "rank", "seq"}]}
// with the result's texts, rows in the result's order.
nlohmann::ordered_json ResultJson(const Result& result);

// ResultJson of a document's outcome is ResultJson(ToResult(document, limit, outcome)).
nlohmann::ordered_json ResultJson(const Document& document, int limit, const Outcome& outcome);

// DumpJson writes a value on one line (indent < 0) or indented by `indent` spaces per level;
// bytes of a string that are not UTF-8 (messages may quote the input) become U+FFFD.
std::string DumpJson(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace sumvelo::api
