#include "api/result_json.h"

#include <utility>

namespace sumvelo::api {

using json = nlohmann::ordered_json;

void AddResultJson(json& out, Result&& result) {
  // Objects are filled key by key with the texts moved in: an initializer list would copy every
  // text once more.
  auto object = [](std::size_t keys) {
    json value = json::object();
    value.get_ref<json::object_t&>().reserve(keys);
    return value;
  };
  json keywords = json::array();
  keywords.get_ref<json::array_t&>().reserve(result.keywords.size());
  for (Keyword& k : result.keywords) {
    json& row = keywords.emplace_back(object(2));
    row["term"] = std::move(k.term);
    row["weight"] = std::move(k.weight);
  }
  json sentences = json::array();
  sentences.get_ref<json::array_t&>().reserve(result.sentences.size());
  for (Sentence& s : result.sentences) {
    json& row = sentences.emplace_back(object(5));
    row["text"] = std::move(s.text);
    row["rank"] = std::move(s.rank);
    row["seq"] = std::move(s.seq);
    if (s.start >= 0 && s.end >= 0) {
      row["start"] = s.start;
      row["end"] = s.end;
    } else {
      row["start"] = nullptr;
      row["end"] = nullptr;
    }
  }
  if (!out.is_object()) out = json::object();
  out.get_ref<json::object_t&>().reserve(out.size() + 8);
  out["title"] = std::move(result.title);
  out["limit"] = result.limit;
  out["language"] = std::move(result.language);
  out["summary"] = std::move(result.summary);
  out["keyword_line"] = std::move(result.keyword_line);
  out["stats_line"] = std::move(result.stats_line);
  out["keywords"] = std::move(keywords);
  out["sentences"] = std::move(sentences);
}

json ResultJson(Result&& result) {
  json out = json::object();
  AddResultJson(out, std::move(result));
  return out;
}

json ResultJson(const Result& result) { return ResultJson(Result(result)); }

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
