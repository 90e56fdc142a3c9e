#include "api/result_json.h"

#include <array>
#include <charconv>
#include <utility>

#include "encoding/utf8_sequence.h"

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

namespace {

// What DumpJson writes for each byte below 0x80 in a string: 0 for the byte itself, 'u' for
// \u00xx, or the letter that follows the backslash.
constexpr std::array<char, 128> kEscapes = [] {
  std::array<char, 128> escapes{};
  for (int b = 0; b < 0x20; ++b) escapes[b] = 'u';
  escapes['\b'] = 'b';
  escapes['\t'] = 't';
  escapes['\n'] = 'n';
  escapes['\f'] = 'f';
  escapes['\r'] = 'r';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  return escapes;
}();

void AppendNumber(std::string& out, long long value) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// AppendKey appends "key": after a comma unless it is the object's first key.
void AppendKey(std::string& out, std::string_view key, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

// TextBytes is the room the result's texts take, for reserving the line at once.
std::size_t TextBytes(const Result& result) {
  std::size_t bytes = result.title.size() + result.language.size() + result.summary.size() +
                      result.keyword_line.size() + result.stats_line.size() + 256;
  for (const Keyword& k : result.keywords) bytes += k.term.size() + k.weight.size() + 32;
  for (const Sentence& s : result.sentences) {
    bytes += s.text.size() + s.rank.size() + s.seq.size() + 64;
  }
  return bytes + bytes / 16;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out += '"';
  const char* const data = text.data();
  std::size_t copied = 0;  // bytes of text already in `out`
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b >= 0x80) {
      const std::size_t length = encoding::Utf8SequenceLength(text, i);
      if (length == 0) {  // not UTF-8: the dump decides what stands in for the bad parts
        out.resize(start);
        out += DumpJson(json(std::string(text)));
        return;
      }
      i += length;
      continue;
    }
    if (kEscapes[b] == 0) {
      ++i;
      continue;
    }
    out.append(data + copied, i - copied);
    copied = ++i;
    if (kEscapes[b] == 'u') {
      constexpr char kHex[] = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]};
      out.append(escaped, sizeof escaped);
    } else {
      const char escaped[] = {'\\', kEscapes[b]};
      out.append(escaped, sizeof escaped);
    }
  }
  out.append(data + copied, text.size() - copied);
  out += '"';
}

std::string ResultJsonLine(const Result& result, const json* id) {
  std::string out;
  out.reserve(TextBytes(result));
  out += '{';
  bool first = true;
  if (id != nullptr) {
    AppendKey(out, "id", true);
    out += DumpJson(*id);
    first = false;
  }
  AppendKey(out, "title", first);
  AppendJsonString(out, result.title);
  AppendKey(out, "limit");
  AppendNumber(out, result.limit);
  AppendKey(out, "language");
  AppendJsonString(out, result.language);
  AppendKey(out, "summary");
  AppendJsonString(out, result.summary);
  AppendKey(out, "keyword_line");
  AppendJsonString(out, result.keyword_line);
  AppendKey(out, "stats_line");
  AppendJsonString(out, result.stats_line);
  AppendKey(out, "keywords");
  out += '[';
  for (std::size_t k = 0; k < result.keywords.size(); ++k) {
    out += k > 0 ? ",{" : "{";
    AppendKey(out, "term", true);
    AppendJsonString(out, result.keywords[k].term);
    AppendKey(out, "weight");
    AppendJsonString(out, result.keywords[k].weight);
    out += '}';
  }
  out += ']';
  AppendKey(out, "sentences");
  out += '[';
  for (std::size_t k = 0; k < result.sentences.size(); ++k) {
    const Sentence& s = result.sentences[k];
    out += k > 0 ? ",{" : "{";
    AppendKey(out, "text", true);
    AppendJsonString(out, s.text);
    AppendKey(out, "rank");
    AppendJsonString(out, s.rank);
    AppendKey(out, "seq");
    AppendJsonString(out, s.seq);
    if (s.start >= 0 && s.end >= 0) {
      AppendKey(out, "start");
      AppendNumber(out, s.start);
      AppendKey(out, "end");
      AppendNumber(out, s.end);
    } else {
      out += ",\"start\":null,\"end\":null";
    }
    out += '}';
  }
  out += "]}";
  return out;
}

std::string DumpJson(const json& value, int indent) {
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace sumvelo::api

namespace sumvelo {

std::string ToJson(const Result& result) { return api::ResultJsonLine(result); }

std::string ToJson(const Result& result, int indent) {
  return indent < 0 ? api::ResultJsonLine(result) : api::DumpJson(api::ResultJson(result), indent);
}

}  // namespace sumvelo
