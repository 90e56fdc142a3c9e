#include "api/result_json.h"

#include <utility>

namespace sumvelo::api {

using json = nlohmann::ordered_json;

json ResultJson(const Result& result) {
  json keywords = json::array();
  for (const Keyword& k : result.keywords) {
    keywords.push_back({{"term", k.term}, {"weight", k.weight}});
  }
  json sentences = json::array();
  for (const Sentence& s : result.sentences) {
    sentences.push_back({{"text", s.text}, {"rank", s.rank}, {"seq", s.seq}});
  }
  json out;
  out["title"] = result.title;
  out["limit"] = result.limit;
  out["language"] = result.language;
  out["summary"] = result.summary;
  out["keyword_line"] = result.keyword_line;
  out["stats_line"] = result.stats_line;
  out["keywords"] = std::move(keywords);
  out["sentences"] = std::move(sentences);
  return out;
}

json ResultJson(const Document& document, int limit, const Outcome& outcome) {
  return ResultJson(ToResult(document, limit, outcome));
}

std::string DumpJson(const json& value, int indent) {
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace sumvelo::api

namespace sumvelo {

std::string ToJson(const Result& result) { return api::DumpJson(api::ResultJson(result)); }

std::string ToJson(const Result& result, int indent) {
  return api::DumpJson(api::ResultJson(result), indent);
}

}  // namespace sumvelo
