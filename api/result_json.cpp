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

// Layout writes the commas, line breaks and indentation between the values of nested objects
// and arrays as DumpJson does: on one line without spaces (indent < 0), or each value on a line
// of its own indented by `indent` spaces a level, "key": value with a space, and an empty array
// as [].
class Layout {
 public:
  Layout(std::string& out, int indent) : out_(out), indent_(indent) {}

  void Open(char bracket) {
    out_ += bracket;
    ++level_;
    first_ = true;
  }
  void Close(char bracket) {
    --level_;
    if (!first_) NewLine();
    out_ += bracket;
    first_ = false;
  }
  // Key starts the next value of an object with its key; Element the next value of an array.
  void Key(std::string_view key) {
    Element();
    out_ += '"';
    out_ += key;
    out_ += indent_ < 0 ? "\":" : "\": ";
  }
  void Element() {
    if (!first_) out_ += ',';
    NewLine();
    first_ = false;
  }

 private:
  void NewLine() {
    if (indent_ < 0) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(level_) * static_cast<std::size_t>(indent_), ' ');
  }

  std::string& out_;
  int indent_;
  int level_ = 0;
  bool first_ = true;
};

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

std::string ResultJsonText(const Result& result, int indent, const json* id) {
  std::string out;
  out.reserve(TextBytes(result) * (indent < 0 ? 1 : 2));
  Layout layout(out, indent);
  layout.Open('{');
  if (id != nullptr) {
    layout.Key("id");
    out += DumpJson(*id);
  }
  auto text = [&](std::string_view key, std::string_view value) {
    layout.Key(key);
    AppendJsonString(out, value);
  };
  auto number = [&](std::string_view key, long long value) {
    layout.Key(key);
    AppendNumber(out, value);
  };
  text("title", result.title);
  number("limit", result.limit);
  text("language", result.language);
  text("summary", result.summary);
  text("keyword_line", result.keyword_line);
  text("stats_line", result.stats_line);
  layout.Key("keywords");
  layout.Open('[');
  for (const Keyword& k : result.keywords) {
    layout.Element();
    layout.Open('{');
    text("term", k.term);
    text("weight", k.weight);
    layout.Close('}');
  }
  layout.Close(']');
  layout.Key("sentences");
  layout.Open('[');
  for (const Sentence& s : result.sentences) {
    layout.Element();
    layout.Open('{');
    text("text", s.text);
    text("rank", s.rank);
    text("seq", s.seq);
    if (s.start >= 0 && s.end >= 0) {
      number("start", s.start);
      number("end", s.end);
    } else {
      layout.Key("start");
      out += "null";
      layout.Key("end");
      out += "null";
    }
    layout.Close('}');
  }
  layout.Close(']');
  layout.Close('}');
  return out;
}

std::string ResultJsonLine(const Result& result, const json* id) {
  return ResultJsonText(result, -1, id);
}

std::string DumpJson(const json& value, int indent) {
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace sumvelo::api

namespace sumvelo {

std::string ToJson(const Result& result) { return api::ResultJsonLine(result); }

std::string ToJson(const Result& result, int indent) {
  return api::ResultJsonText(result, indent);
}

}  // namespace sumvelo
