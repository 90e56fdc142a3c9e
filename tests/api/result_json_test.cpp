// The JSON written straight from a Result, on one line or indented, against the object nlohmann
// builds and dumps: the same bytes, for real results and for texts made to hit every escape and every ill-formed
// UTF-8 part.
#include "api/result_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "samples/builtin_texts.h"
#include "sumvelo/sumvelo.h"
#include "tests/bytes.h"
#include "tests/corpus_location.h"

namespace sumvelo::api {
namespace {

using json = nlohmann::ordered_json;
using test::Hex;
using test::Utf8Of;

// The reference: the object built key by key, then dumped on one line or indented.
std::string TreeLine(const Result& result, const json* id, int indent = -1) {
  json out = json::object();
  if (id != nullptr) out["id"] = *id;
  AddResultJson(out, Result(result));
  return DumpJson(out, indent);
}

TEST(AppendJsonString, EscapesAsTheDumpDoes) {
  const struct {
    std::string text;
    std::string written;
  } kCases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1F", 3), R"("\u0000\u0001\u001f")"},
      {"\x7F", "\"\x7F\""},                            // DEL stays as it is
      {"关键词： a", "\"关键词： a\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // four bytes
      {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},          // not UTF-8: U+FFFD as the dump puts it
      {"\xE4\xB8", "\"\xEF\xBF\xBD\""},                // cut short at the end
  };
  for (const auto& c : kCases) {
    std::string out = "x";
    AppendJsonString(out, c.text);
    EXPECT_EQ(Hex(out), Hex("x" + c.written)) << Hex(c.text);
    EXPECT_EQ(Hex(out.substr(1)), Hex(DumpJson(json(c.text)))) << Hex(c.text);
  }
}

// Results with texts drawn from pieces where the two writers could part: ASCII, every byte below
// 0x20, quotes and backslashes, DEL, characters of two, three and four bytes, and ill-formed
// parts (stray continuation bytes, C0/C1 and F5..FF leads, cut sequences, surrogates, overlong
// forms); rows of either table or none; spans or none; ids of every kind or none.
TEST(ResultJsonLine, EqualsTheDumpedObjectOnGeneratedResults) {
  std::mt19937 rng(2024);
  const std::vector<std::string> fixed = {
      "\"", "\\", "/", "\x7F", "\b", "\f", "\n", "\r", "\t", std::string(1, '\0'),
      "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xF5\x80\x80\x80", "\xFF", "\xE4\xB8", "\xE4",
      "\xF0\x9F\x98", "\xED\xA0\x80", "\xE0\x80\x80", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80",
      "\xC2", "\xEF\xBF\xBD",
  };
  auto text = [&]() {
    std::string t;
    for (int n = static_cast<int>(rng() % 12); n > 0; --n) {
      switch (rng() % 6) {
        case 0: t += fixed[rng() % fixed.size()]; break;
        case 1: t += static_cast<char>(rng() % 0x20); break;
        case 2: t += Utf8Of(0x80 + rng() % (0x800 - 0x80)); break;
        case 3: t += Utf8Of(0x4E00 + rng() % 0x5000); break;
        case 4: t += Utf8Of(0x10000 + rng() % 0x100000); break;
        default: t += static_cast<char>(' ' + rng() % 95); break;
      }
    }
    // Most texts valid, so that the escaping itself is what is compared most of the time.
    return t;
  };
  const std::vector<std::optional<json>> ids = {
      std::nullopt, json(7), json(-12), json(2.5), json(1e300), json("id \"q\"\n"),
      json("\xFF"), json(18446744073709551615ull),
  };
  int failures = 0;
  for (int k = 0; k < 3000 && failures < 5; ++k) {
    Result r;
    r.title = text();
    r.limit = 200 + 100 * static_cast<int>(rng() % 4);
    r.language = rng() % 2 ? "english" : text();
    r.summary = text();
    r.keyword_line = text();
    r.stats_line = text();
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) r.keywords.push_back({text(), text()});
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
      Sentence s{text(), text(), text()};
      const int spans[] = {-1, 0, 5, 2147483647};
      s.start = spans[rng() % 4];
      s.end = spans[rng() % 4];
      r.sentences.push_back(std::move(s));
    }
    const std::optional<json>& id = ids[rng() % ids.size()];
    const json* idPointer = id ? &*id : nullptr;
    const std::string expected = TreeLine(r, idPointer);
    const std::string line = ResultJsonLine(r, idPointer);
    if (line != expected && ++failures) {
      ADD_FAILURE() << "result " << k << ":\n" << Hex(line) << "\ninstead of\n" << Hex(expected);
    }
    const int indent = static_cast<int>(rng() % 5) - 1;  // -1 (one line) to 3 spaces a level
    const std::string tree = TreeLine(r, idPointer, indent);
    const std::string written = ResultJsonText(r, indent, idPointer);
    if (written != tree && ++failures) {
      ADD_FAILURE() << "result " << k << " indented by " << indent << ":\n" << written
                    << "\ninstead of\n" << tree;
    }
  }
}

std::vector<sumvelo::Document> RealDocuments() {
  std::vector<sumvelo::Document> documents;
  for (const auto* article : {&samples::DefaultArticle(), &samples::SampleTwo(),
                              &samples::SampleThree()}) {
    documents.push_back({.title = std::string(article->headline),
                         .body = std::string(article->body)});
  }
  for (const char* folder : {"zh", "en", "debian-zh"}) {
    const auto texts = test::CorpusTexts(folder);
    for (std::size_t k = 0; k < texts.size() && k < 12; ++k) {
      const std::string text = test::ReadCorpusFile(texts[k]);
      const std::size_t feed = std::min(text.find('\n'), text.size());
      documents.push_back({.title = text.substr(0, feed),
                           .body = feed < text.size() ? text.substr(feed + 1) : ""});
    }
  }
  return documents;
}

TEST(ResultJsonLine, EqualsTheDumpedObjectOnRealResults) {
  const json id = "0001";
  for (const sumvelo::Document& d : RealDocuments()) {
    for (int limit : {200, 500}) {
      sumvelo::Document document = d;
      document.limit = limit;
      const Result result = Summarize(document);
      EXPECT_EQ(ResultJsonLine(result), TreeLine(result, nullptr)) << d.title;
      EXPECT_EQ(ResultJsonLine(result, &id), TreeLine(result, &id)) << d.title;
      EXPECT_EQ(ToJson(result, 2), TreeLine(result, nullptr, 2)) << d.title;
    }
  }
}

}  // namespace
}  // namespace sumvelo::api
