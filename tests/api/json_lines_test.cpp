// JSON Lines through the public library against `sumvelo --jsonl`: the same answer lines, bad
// lines included, on any number of threads and from any first line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sumvelo/sumvelo.h"
#include "tests/cli/cli_process.h"
#include "tests/corpus_location.h"
#include "tests/small_articles.h"

namespace sumvelo {
namespace {

namespace fs = std::filesystem;
using cli::CliTest;
using cli::Process;
using cli::ReadFile;
using json = nlohmann::ordered_json;

using test::kChinese;
using test::kEnglish;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1) {
    lines.push_back(text.substr(start, feed - start));
  }
  EXPECT_EQ(start, text.size()) << "output does not end in a line feed";
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Batch returns good lines (some with ids, titles and limits, a few corpus articles when the
// corpus is there) with bad ones mixed in, the first starting with a byte-order mark.
std::vector<std::string> Batch() {
  std::vector<std::string> lines = {
      "\xEF\xBB\xBF" + json{{"id", 1}, {"body", kChinese}}.dump(),
      json{{"id", "two"}, {"body", kEnglish}, {"limit", 500}}.dump(),
      "",
      "{broken",
      "[1, 2]",
      R"({"body": 3, "id": 4})",
      R"({"body": "a\u0000b", "id": 5})",
      R"({"body": "the", "limit": 250})",
      R"({"body": "the", "id": {"x": 1}})",
      R"({"title": "no body"})",
      json{{"body", kChinese}, {"title", "城市公园\n第二行"}}.dump(),
      "\xEF\xBB\xBF" R"({"body": "the end", "id": 2.5})",
      "\xEF\xBB\xBF",
      R"({"body": ")" + std::string(200, 'a') + R"(", "id": "over 64 bytes"})",
      "{\"body\": \"" + std::string(5000, 'x') + "\"}",  // longer than 3 × 64 + 4096 bytes
  };
  const fs::path corpus = sumvelo::test::CorpusDir();
  for (const char* folder : {"zh", "en", "debian-zh"}) {
    for (const char* name : {"0001.txt", "0042.txt"}) {
      const fs::path path = corpus / folder / name;
      if (!fs::exists(path)) continue;
      const std::string text = ReadFile(path);
      const std::size_t feed = text.find('\n');
      lines.push_back(json{{"id", path.filename().string()},
                           {"title", text.substr(0, feed)},
                           {"body", text.substr(feed + 1)}}
                          .dump());
    }
  }
  return lines;
}

class JsonLinesApiTest : public CliTest {};

TEST_F(JsonLinesApiTest, AnswersAreWhatSumveloJsonlWrites) {
  const std::vector<std::string> lines = Batch();
  const struct {
    JsonLinesOptions options;
    std::vector<std::string> args;
  } kCases[] = {
      {{.default_limit = 300, .max_body_bytes = 100000, .jobs = 1},
       {"--limit", "300", "--max-body-bytes", "100000"}},
      {{.default_limit = 400, .max_body_bytes = 100000, .jobs = 3},
       {"--limit", "400", "--max-body-bytes", "100000"}},
      {{.default_limit = 200, .max_body_bytes = 64, .jobs = 0}, {"--max-body-bytes", "64"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"--jsonl", "--jobs", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Process cli = Sumvelo(args, Joined(lines));
    SCOPED_TRACE(cli.err);
    ASSERT_EQ(cli.status, 1);  // some lines are errors
    const std::vector<std::string> expected = SplitLines(cli.out);
    ASSERT_EQ(expected.size(), lines.size());

    EXPECT_EQ(AnswerJsonLines(lines, 1, c.options), expected);

    // One line at a time, with whether it is an error line.
    for (std::size_t k = 0; k < lines.size(); ++k) {
      bool isError = false;
      EXPECT_EQ(AnswerJsonLine(lines[k], static_cast<long long>(k) + 1, c.options, &isError),
                expected[k]);
      EXPECT_EQ(isError, json::parse(expected[k]).contains("error")) << expected[k];
    }

    // A later part of the input, numbered from where it starts, gets the same answers.
    const std::size_t from = 4;
    const std::vector<std::string> tail(lines.begin() + from, lines.end());
    EXPECT_EQ(AnswerJsonLines(tail, from + 1, c.options),
              std::vector<std::string>(expected.begin() + from, expected.end()));
  }
}

TEST(JsonLinesApi, ErrorLinesNameTheLineAndKeepTheId) {
  const JsonLinesOptions options{.max_body_bytes = 64};
  const struct {
    std::string line;
    long long number;
    std::string answer;
  } kCases[] = {
      {"", 7, R"({"line":7,"error":"empty line, not a JSON object"})"},
      {"\xEF\xBB\xBF", 1, R"({"line":1,"error":"empty line, not a JSON object"})"},
      {R"({"body": "a\u0000b", "id": "n"})", 3,
       R"({"id":"n","line":3,"error":"body (line 3) has a NUL byte at offset 1"})"},
      {R"({"body": "x", "limit": 250, "id": 9})", 2,
       R"({"id":9,"line":2,"error":"\"limit\" must be 200, 300, 400 or 500, not 250"})"},
      {R"({"body": ")" + std::string(65, 'a') + R"("})", 4,
       R"({"line":4,"error":"\"body\" is 65 bytes, more than the limit of 64 bytes"})"},
  };
  for (const auto& c : kCases) {
    bool isError = false;
    EXPECT_EQ(AnswerJsonLine(c.line, c.number, options, &isError), c.answer);
    EXPECT_TRUE(isError);
  }
  // A line too long to read, held or not.
  const std::string tooLong(MaxJsonLineBytes(64) + 1, ' ');
  EXPECT_EQ(MaxJsonLineBytes(64), 3u * 64 + 4096);
  const std::string answer = R"({"line":5,"error":"line is 4289 bytes, longer than the limit of 4288 bytes"})";
  EXPECT_EQ(AnswerJsonLine(tooLong, 5, options), answer);
  EXPECT_EQ(AnswerLongJsonLine(5, tooLong.size(), options), answer);
  // A good line: the ToJson object with the id first.
  bool isError = true;
  const std::string good = AnswerJsonLine(json{{"body", kEnglish}, {"id", "e"}}.dump(), 1, {}, &isError);
  EXPECT_FALSE(isError);
  EXPECT_EQ(good, R"({"id":"e",)" + ToJson(Summarize({.body = kEnglish})).substr(1));
  EXPECT_TRUE(AnswerJsonLines({}).empty());
}

}  // namespace
}  // namespace sumvelo
