// The command line as a user meets it: the built binary run as a process on small files, plus
// the document library it is made of.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "api/outcome.h"
#include "api/prepare_text.h"
#include "api/result_json.h"
#include "encoding/gb18030.h"
#include "samples/builtin_texts.h"
#include "tests/cli/cli_process.h"

namespace sumvelo::cli {
namespace {

using api::Document;
using api::LimitIndex;
using api::Outcome;
using api::ResultJson;
using api::SummarizeDocument;

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Small articles of our own: every key phrase comes back at least three times.
const std::string kChinese =
    "城市公园的改造工程昨天全面完工。\n"
    "市民对城市公园的新设施十分满意，许多家庭在周末前来游玩。\n"
    "城市公园今年新增了三处儿童乐园和一条环湖步道。\n"
    "管理部门表示，城市公园明年还将增加更多的儿童乐园。\n"
    "据介绍，环湖步道的夜间照明也将在下月开通，环湖步道全长三公里。\n";
// An English article of the same kind, in which "river" and "festival" repeat, so that detection
// picks English and the summary has something to rank.
const std::string kEnglish =
    "The river festival opened on Sunday with music along the river bank.\n"
    "Thousands of visitors watched the river boats parade past the old bridge.\n"
    "Organisers said the river festival drew record crowds this year.\n"
    "The festival ends next week with fireworks over the river.\n";

// Replace swaps every occurrence of `from` in `text` for `to`, working on its own copy of `text`.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // The search resumes after the inserted text, so a `to` that holds `from` is not matched
    // again. Without this, Replace(s, "\n", "\r\n") would keep finding the "\n" it had just
    // written and never stop; with it, "a\nb\n" becomes "a\r\nb\r\n".
    at += to.size();
  }
  return text;
}

// Each case runs the binary once and expects exit status 2, nothing on standard output, and one
// standard error line starting "sumvelo: " that holds every listed mention. "@" in arguments and
// mentions stands for the test's temporary folder.
TEST_F(CliTest, BadInputGivesOneErrorLineStatusTwoAndNoOutput) {
  Write("good.txt", kChinese);
  // 中 and 文 take three bytes each in UTF-8, so the overlong pair C0 80 begins at byte 6, the
  // offset the first case expects.
  Write("bad_utf8.txt", "中文\xC0\x80");
  // The length argument keeps the embedded NUL, which a plain literal would cut off; the NUL sits
  // at offset 2.
  Write("nul.txt", std::string("ab\0cd", 5));
  // A valid two-byte pair followed by a lone 0xFF, so the GBK error is expected at offset 2.
  Write("bad_gbk.txt", "\xD6\xD0\xFF");
  // A folder passed as the body makes the read fail with "Is a directory".
  fs::create_directory(dir_ / "folder");
  // One case: the command-line arguments, the bytes fed to standard input, and the substrings the
  // error line must contain.
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> mentions;
  } kCases[] = {
      {{"-e", "@/bad_utf8.txt"}, "", {"body", "bad_utf8.txt", "not valid UTF-8", "offset 6", "--encoding gbk"}},
      {{"-e"}, "ok\xE4\xB8", {"body (standard input)", "not valid UTF-8", "offset 2"}},
      {{"-e", "-"}, "a\xC0\x80", {"standard input", "offset 1"}},
      {{"-e"}, "\xED\xA0\x80", {"offset 0"}},                      // a surrogate
      {{"-e", "--json"}, "x\xF4\x90\x80\x80", {"offset 1"}},         // above U+10FFFF
      {{"-e"}, "\xD6\xD0\xCE\xC4", {"offset 0", "--encoding gbk"}},  // GBK read as UTF-8
      // --encoding auto (the default): neither UTF-8 nor GBK, UTF-16 that does not decode.
      {{}, "\xED\xA0\x80", {"body (standard input)", "neither UTF-8", "offset 0", "GBK/GB18030", "offset 2"}},
      {{"--encoding", "auto"}, "ab\xFF", {"neither UTF-8", "offset 2"}},
      {{}, std::string("\xFF\xFE\x00\xD8" "a\x00", 6), {"not valid UTF-16 LE", "unpaired surrogate", "offset 2"}},
      {{}, std::string("\xFE\xFF\xDC\x00", 4), {"not valid UTF-16 BE", "unpaired surrogate", "offset 2"}},
      {{}, std::string("\xFE\xFF\x00", 3), {"UTF-16 BE", "odd number of bytes"}},
      {{}, std::string("\xFF\xFE" "a\x00\x00\x00", 6), {"UTF-16 LE", "NUL character at byte offset 4"}},
      {{}, std::string("a\x00" "b\x00", 4), {"NUL byte at offset 1", "UTF-16", "byte-order mark"}},
      {{"--title", "\xD6", "@/good.txt"}, "", {"title (--title)", "neither UTF-8"}},
      {{"@/nul.txt"}, "", {"body (@/nul.txt)", "NUL byte at offset 2"}},
      {{"--encoding", "gbk"}, std::string("\xD6\xD0\0", 3), {"standard input", "NUL byte at offset 2"}},
      {{"--title-file", "@/nul.txt", "@/good.txt"}, "", {"title (@/nul.txt)", "NUL byte at offset 2"}},
      {{"--title", "\xFF", "@/good.txt"}, "", {"title (--title)", "offset 0"}},
      {{"--encoding", "gbk", "@/bad_gbk.txt"}, "", {"body (@/bad_gbk.txt)", "not valid GBK", "offset 2"}},
      {{"--encoding", "gbk"}, "中\n", {"standard input", "not valid GBK", "offset 2"}},
      {{"@/missing.txt"}, "", {"cannot read @/missing.txt", "No such file or directory"}},
      {{"@/folder"}, "", {"cannot read @/folder", "Is a directory"}},
      {{"--title-file", "@/none.txt", "@/good.txt"}, "", {"cannot read @/none.txt"}},
      {{"--bogus"}, "", {"--bogus"}},
      {{"@/good.txt", "@/good.txt"}, "", {"@/good.txt"}},
      {{"--limit", "250"}, "", {"--limit", "250"}},
      {{"--limit", "abc"}, "", {"--limit", "abc"}},
      {{"--limit"}, "", {"--limit"}},
      {{"--encoding", "latin1"}, "", {"--encoding", "latin1"}},
      {{"--sample", "four"}, "", {"--sample", "four"}},
      {{"--sample", "two", "@/good.txt"}, "", {"--sample", "FILE"}},
      {{"--sample", "two", "--title", "x"}, "", {"--sample", "--title"}},
      {{"--sample", "three", "--title-file", "@/good.txt"}, "", {"--sample", "--title-file"}},
      {{"--title", "a", "--title-file", "@/good.txt"}, "", {"--title", "--title-file"}},
      // The size limit, lowered for the test; the real one is tested on a sparse file below.
      {{"--max-body-bytes", "4"}, "12345", {"standard input is larger than the limit of 4 bytes"}},
      {{"--max-body-bytes", "4", "@/good.txt"}, "", {"good.txt", "larger than the limit of 4 bytes"}},
      {{"--max-body-bytes", "4", "--title-file", "@/good.txt"}, "", {"good.txt", "limit of 4 bytes"}},
      {{"--max-body-bytes", "0"}, "", {"--max-body-bytes", "0 not in range 1 to 67108864"}},
      {{"--max-body-bytes", "67108865"}, "", {"--max-body-bytes", "67108865 not in range"}},
      // Batch options.
      {{"--jsonl", "--encoding", "gbk"}, "", {"--jsonl", "UTF-8", "--encoding gbk"}},
      {{"--jsonl", "--json"}, "", {"--json"}},
      {{"--jsonl", "--sample", "two"}, "", {"--sample"}},
      {{"--jsonl", "--title", "x"}, "", {"--title"}},
      {{"--jobs", "2"}, "", {"--jobs", "--jsonl"}},
      {{"--jsonl", "--jobs", "0"}, "", {"--jobs", "0 not in range 1 to 1024"}},
      {{"--jsonl", "--jobs", "x"}, "", {"--jobs", "x not in range"}},
      {{"--jsonl", "@/missing.jsonl"}, "", {"cannot read @/missing.jsonl"}},
  };
  // The arguments are rebuilt for each case so that "-e" and "@" can be expanded before the run.
  for (const auto& c : kCases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
      // Naming utf-8 forces strict UTF-8 decoding. Without it the default auto mode would try GBK
      // as well, and the error text would change.
      if (a == "-e") {  // the cases written for UTF-8 input name the encoding
        args.insert(args.end(), {"--encoding", "utf-8"});
      } else {
        // For example, "@/good.txt" becomes the path of good.txt inside the temporary folder.
        // Arguments without "@", such as raw title bytes, pass through unchanged.
        args.push_back(Replace(a, "@", dir_.string()));
      }
    }
    std::string shown;
    for (const std::string& a : args) shown += " " + a;
    // The trace puts the expanded command line on any failure, so the failing case can be told
    // apart from the others.
    SCOPED_TRACE("sumvelo" + shown);
    Process run = Sumvelo(args, c.input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // This stops the case on empty output. On an empty string, size() - 1 wraps to npos, which
    // equals what find returns, so the one-line check below would pass falsely.
    ASSERT_FALSE(run.err.empty());
    // rfind with position 0 can only match at the start, so this checks for a prefix.
    EXPECT_EQ(run.err.rfind("sumvelo: ", 0), 0u) << run.err;
    // The first newline must be the last byte: exactly one line, ending in a line break.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    for (const std::string& m : c.mentions) {
      // Mentions also use "@", because the messages quote the full paths.
      const std::string mention = Replace(m, "@", dir_.string());
      EXPECT_NE(run.err.find(mention), std::string::npos) << run.err << "lacks: " << mention;
    }
  }
}

TEST_F(CliTest, JsonHasTheKeysAndTypesOfTheResult) {
  const std::string body = Write("body.txt", kChinese);
  // The JSON keeps insertion order, so the keys are collected in order and compared against an
  // exact ordered list.
  json result = SumveloJson({"--title", "城市公园完工", "--limit", "300", body});
  std::vector<std::string> keys;
  for (auto it = result.begin(); it != result.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"title", "limit", "language", "summary",
                                            "keyword_line", "stats_line", "keywords",
                                            "sentences"}));
  EXPECT_EQ(result["title"], "城市公园完工");
  EXPECT_EQ(result["limit"], 300);
  EXPECT_EQ(result["language"], "chinese");
  ASSERT_TRUE(result["summary"].is_string());
  EXPECT_NE(result["summary"], "");
  ASSERT_TRUE(result["keyword_line"].is_string());
  // The keyword line must begin with the label followed by the top keyword of the article.
  EXPECT_EQ(result["keyword_line"].get<std::string>().rfind("关键词： 城市公园 ", 0), 0u)
      << result["keyword_line"];

  // The length line counts the body as the engine saw it: GB18030 bytes with CR LF, halved.
  const int bodyChars = static_cast<int>(encoding::BodyToEngine(kChinese).size() / 2);
  std::smatch m;
  const std::string stats = result["stats_line"];
  // The stats line's two captures are the body's count and the summary's count.
  ASSERT_TRUE(std::regex_match(stats, m, std::regex("原文([0-9]+)字，摘要([0-9]+)字"))) << stats;
  EXPECT_EQ(std::stoi(m[1]), bodyChars);
  // The summary count is checked the same way as the body's: convert to GB18030 and halve the byte
  // length.
  EXPECT_EQ(std::stoi(m[2]),
            static_cast<int>(encoding::Utf8ToGb18030(result["summary"].get<std::string>()).size() / 2));

  ASSERT_TRUE(result["keywords"].is_array());
  ASSERT_FALSE(result["keywords"].empty());
  // The most repeated phrase of kChinese must rank first.
  EXPECT_EQ(result["keywords"][0]["term"], "城市公园");
  for (const json& row : result["keywords"]) {
    ASSERT_TRUE(row["term"].is_string() && row["weight"].is_string()) << row;
    // Weights come as strings of digits rather than JSON numbers.
    EXPECT_TRUE(std::regex_match(row["weight"].get<std::string>(), std::regex("[0-9]+"))) << row;
  }
  ASSERT_TRUE(result["sentences"].is_array());
  ASSERT_GE(result["sentences"].size(), 5u);  // at least one per line
  // expected grows to 1, 2, …, n alongside the collected sequence numbers.
  std::vector<int> seqs, expected;
  for (const json& row : result["sentences"]) {
    ASSERT_TRUE(row["text"].is_string() && row["rank"].is_string() && row["seq"].is_string())
        << row;
    seqs.push_back(std::stoi(row["seq"].get<std::string>()));
    expected.push_back(static_cast<int>(expected.size()) + 1);
  }
  // Sorting makes the array's order irrelevant. Equality with 1..n then proves there are no gaps
  // and no duplicates.
  std::sort(seqs.begin(), seqs.end());
  EXPECT_EQ(seqs, expected);  // every sequence number once
}

TEST_F(CliTest, BodiesWithoutEitherLanguageGiveTheStartUpTexts) {
  // The cases are: empty, blank lines only, digits only, short English, and a lone UTF-8
  // byte-order mark. Each must give the "neither" result.
  const std::string kCases[] = {"", "\n\n", "2012 08 15\n", "hello world", "\xEF\xBB\xBF"};
  for (const std::string& body : kCases) {
    SCOPED_TRACE(body);
    json result = SumveloJson({}, body);
    EXPECT_EQ(result["language"], "neither");
    EXPECT_EQ(result["summary"], "");
    // With no keywords, the line is the label followed by two spaces.
    EXPECT_EQ(result["keyword_line"], "关键词：  ");
    EXPECT_EQ(result["stats_line"], "");
    EXPECT_EQ(result["keywords"], json::array());
    EXPECT_EQ(result["sentences"], json::array());
    EXPECT_EQ(result["title"], "");
  }
}

TEST_F(CliTest, LanguageIsChosenFromTheBody) {
  const struct {
    std::string body;
    std::string language;
  } kCases[] = {
      {kChinese, "chinese"},
      {kEnglish, "english"},
      {"They said the plan is the one the city needs.\n" + kChinese, "chinese"},
      {"THE END IS NEAR, SAID THE SIGN ON THE WALL.\n", "english"},
      {"Another bright morning on our street today.\n", "english"},  // inside "Another"
  };
  // Each body is fed through standard input, with no title.
  for (const auto& c : kCases) {
    EXPECT_EQ(SumveloJson({}, c.body)["language"], c.language) << c.body;
  }
}

TEST_F(CliTest, PlainOutputIsSummaryKeywordLineAndLengthLine) {
  // The empty string covers the "neither" path, where all three lines are empty and plain output
  // is three bare newlines.
  for (const std::string& body : {kChinese, kEnglish, std::string()}) {
    SCOPED_TRACE(body);
    json result = SumveloJson({"--title", "River"}, body);
    Process plain = Sumvelo({"--title", "River"}, body);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    // The plain output is built from the JSON fields, so the two output modes cannot drift apart.
    EXPECT_EQ(plain.out, result["summary"].get<std::string>() + "\n" +
                             result["keyword_line"].get<std::string>() + "\n" +
                             result["stats_line"].get<std::string>() + "\n");
  }
  Process english = Sumvelo({}, kEnglish);
  // Exactly three line breaks means the English summary itself spans a single line.
  EXPECT_EQ(std::count(english.out.begin(), english.out.end(), '\n'), 3) << english.out;
}

TEST_F(CliTest, GbkInputGivesTheSameResultAndGbkPlainOutput) {
  const std::string gbkBody = Write("gbk.txt", encoding::Utf8ToGb18030(kChinese));
  const std::string gbkTitle = Write("title.txt", encoding::Utf8ToGb18030("城市公园\n"));
  const std::string body = Write("utf8.txt", kChinese);
  // JSON is always UTF-8, so GBK input with a GBK title file must give the same object as the
  // UTF-8 body with the same title.
  EXPECT_EQ(SumveloJson({"--encoding", "gbk", "--title-file", gbkTitle, gbkBody}),
            SumveloJson({"--title", "城市公园", body}));
  Process gbk = Sumvelo({"--encoding", "gbk", gbkBody});
  Process utf8 = Sumvelo({body});
  EXPECT_EQ(gbk.status, 0);
  // This rules out plain output left in UTF-8: with Chinese text, the GBK bytes must differ.
  EXPECT_NE(gbk.out, utf8.out);
  EXPECT_EQ(gbk.out, encoding::Utf8ToGb18030(utf8.out));
}

// Slices returns, for every sentence of a --json result, the stretch of `body` (code points after
// a byte-order mark) between its "start" and "end", or "null" for a sentence without them; and
// removes "start" and "end" from the result.
std::vector<std::string> Slices(json& result, std::string body) {
  // Offsets count code points after the mark, so the mark is dropped before the table is built.
  if (body.starts_with("\xEF\xBB\xBF")) body.erase(0, 3);
  std::vector<std::size_t> at;  // byte offset of every code point, and of the end
  for (std::size_t i = 0; i < body.size(); ++i) {
    // Any byte that is not a continuation byte (10xxxxxx) starts a code point. For example, "城a"
    // (E5 9F 8E 61) yields the offsets 0 and 3.
    if ((static_cast<unsigned char>(body[i]) & 0xC0) != 0x80) at.push_back(i);
  }
  // A sentinel for the end of the body: an "end" equal to the number of code points maps to
  // body.size(). "城a" gives {0, 3, 4}.
  at.push_back(body.size());
  std::vector<std::string> slices;
  for (json& row : result["sentences"]) {
    if (row["start"].is_null() || row["end"].is_null()) {
      slices.push_back("null");
    } else {
      const auto start = row["start"].get<std::size_t>(), end = row["end"].get<std::size_t>();
      EXPECT_LE(start, end);
      // "end" may equal the code-point count but no more, since `at` holds one extra entry.
      EXPECT_LT(end, at.size());
      // The guard keeps a bad span from indexing past `at`; the expectations above still report
      // it.
      slices.push_back(end < at.size() && start <= end ? body.substr(at[start], at[end] - at[start])
                                                      : "(outside the body)");
    }
    // The offsets differ between variants of the same text, so they are removed to let the rest of
    // the result be compared whole.
    row.erase("start");
    row.erase("end");
  }
  return slices;
}

// A byte-order mark and the line break style change nothing but the offsets of the spans, which
// count code points of the body as it was given: every span still cuts out the same stretch.
TEST_F(CliTest, ByteOrderMarkAndLineBreakStylesDoNotChangeTheResult) {
  json lf = SumveloJson({}, kChinese);
  const std::vector<std::string> lfSlices = Slices(lf, kChinese);
  // The first line of the article must appear as one of the spans.
  EXPECT_NE(std::find(lfSlices.begin(), lfSlices.end(), "城市公园的改造工程昨天全面完工。"),
            lfSlices.end());
  for (const std::string& body :
       {"\xEF\xBB\xBF" + kChinese, Replace(kChinese, "\n", "\r\n"), Replace(kChinese, "\n", "\r"),
        "\xEF\xBB\xBF" + Replace(kChinese, "\n", "\r\n")}) {
    SCOPED_TRACE(body);
    json result = SumveloJson({}, body);
    // CR LF adds one code point per line, so the raw offsets shift. The stretches they cut out
    // must still be the same.
    EXPECT_EQ(Slices(result, body), lfSlices);
    EXPECT_EQ(result, lf);
  }
  // "-" as the file reads standard input, just as giving no file does.
  EXPECT_EQ(SumveloJson({"-"}, kChinese), SumveloJson({}, kChinese));
}

TEST_F(CliTest, TitleIsTheFirstLineOfItsText) {
  const std::string body = Write("body.txt", kChinese);
  // The mark and the CR LF are stripped; only the text before the first break counts as the title.
  const std::string titleFile = Write("title.txt", "\xEF\xBB\xBF环湖步道\r\n第二行不算\n");
  const json fromFile = SumveloJson({"--title-file", titleFile, body});
  const json fromText = SumveloJson({"--title", "环湖步道\n第二行不算", body});
  EXPECT_EQ(fromFile["title"], "环湖步道");
  EXPECT_EQ(fromFile, fromText);
  // The title boost doubles the weight of a keyword found in it.
  const json untitled = SumveloJson({body});
  // The lambda returns the weight of `term`, or -1 when the term is absent.
  auto weight = [](const json& result, const std::string& term) {
    for (const json& row : result["keywords"]) {
      if (row["term"] == term) return std::stoi(row["weight"].get<std::string>());
    }
    return -1;
  };
  // Requiring a positive weight keeps the doubling check from comparing two missing terms.
  ASSERT_GT(weight(untitled, "环湖步道"), 0) << untitled["keywords"];
  EXPECT_EQ(weight(fromFile, "环湖步道"), 2 * weight(untitled, "环湖步道"));
}

TEST_F(CliTest, LimitBoundsTheSummaryLength) {
  std::string body;
  for (int i = 1; i <= 40; ++i) {
    // Forty lines of about thirty characters each give a body far longer than the largest limit.
    body += "第" + std::to_string(i) + "座城市公园的改造工程进展顺利，市民对城市公园十分满意。\n";
  }
  const std::string path = Write("long.txt", body);
  int previous = 0;
  for (int limit : {200, 300, 400, 500}) {
    SCOPED_TRACE(limit);
    json result = SumveloJson({"--limit", std::to_string(limit), path});
    EXPECT_EQ(result["limit"], limit);
    std::smatch m;
    const std::string stats = result["stats_line"];
    ASSERT_TRUE(std::regex_match(stats, m, std::regex("原文[0-9]+字，摘要([0-9]+)字"))) << stats;
    // There is only one capture here, so m[1] is the summary count.
    const int chars = std::stoi(m[1]);
    EXPECT_LE(chars, limit);
    EXPECT_GT(chars, limit - 40);  // sentences of about 30 characters fill it up
    // Each larger limit must admit strictly more text than the one before.
    EXPECT_GT(chars, previous);
    previous = chars;
  }
}

TEST_F(CliTest, SamplesTakeTheirLanguagesPath) {
  const struct {
    std::string name;
    // A reference, so the built-in article is not copied.
    const samples::Article& article;
    std::string language;
  } kCases[] = {
      {"default", samples::DefaultArticle(), "chinese"},
      {"two", samples::SampleTwo(), "chinese"},
      {"three", samples::SampleThree(), "english"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    json result = SumveloJson({"--sample", c.name});
    EXPECT_EQ(result["language"], c.language);
    EXPECT_EQ(result["title"], std::string(c.article.headline));
    EXPECT_NE(result["summary"], "");
    EXPECT_GE(result["keywords"].size(), 3u);
    // The same article given as a file gives the same result.
    const std::string body = Write(c.name + ".txt", std::string(c.article.body));
    // Giving the sample's body as a file, with its headline as the title, must match --sample
    // exactly.
    EXPECT_EQ(SumveloJson({"--title", std::string(c.article.headline), body}), result);
  }
}

TEST_F(CliTest, GbkCorpusFilesMatchTheirUtf8Originals) {
  SUMVELO_NEED_CORPUS();
  const std::vector<GbkCorpusFile> files = GbkCorpusFiles();
  // GbkCorpusFiles returns nothing only when the gbk folder is missing. Once the corpus is
  // present, an empty list is a failure.
  ASSERT_FALSE(files.empty());
  for (const auto& [gbk, utf8] : files) {
    SCOPED_TRACE(gbk);
    ASSERT_TRUE(fs::exists(utf8));
    // The file's first line is the headline; the whole file is the body.
    const json fromGbk = SumveloJson({"--encoding", "gbk", "--title-file", gbk, gbk});
    const json fromUtf8 = SumveloJson({"--title-file", utf8, utf8});
    EXPECT_EQ(fromGbk, fromUtf8);
    EXPECT_EQ(fromUtf8["language"], "chinese");
  }
}

TEST_F(CliTest, HelpAndVersionSucceed) {
  Process help = Sumvelo({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"--title", "--title-file", "--limit", "--encoding", "--json",
                             "--sample", "FILE", "--jobs INT:INT in [1 - 1024]",
                             "--max-body-bytes UINT:UINT in [1 - 67108864]"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  Process version = Sumvelo({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version is two or three dot-separated numbers, on one line.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("sumvelo [0-9]+\\.[0-9]+(\\.[0-9]+)?\n")))
      << version.out;
}

TEST(LimitIndex, MapsTheFourLimitsToDropDownItems) {
  const struct {
    int limit;
    std::optional<int> index;
  } kCases[] = {{200, 0}, {300, 1}, {400, 2}, {500, 3},
                {0, std::nullopt}, {250, std::nullopt}, {600, std::nullopt}, {-200, std::nullopt}};
  for (const auto& c : kCases) EXPECT_EQ(LimitIndex(c.limit), c.index) << c.limit;
}

TEST(SummarizeDocument, EveryDocumentStartsFromTheStartUpState) {
  Document chinese{encoding::TitleToEngine("城市公园"), encoding::BodyToEngine(kChinese), 3};
  Document empty;
  const Outcome first = SummarizeDocument(chinese);
  ASSERT_EQ(first.language, TextLanguage::Chinese);
  ASSERT_GT(first.keywords.RowCount(), 0);
  // Summarizing an empty document right after a Chinese one must give the plain "neither" result,
  // with nothing carried over.
  const Outcome after = SummarizeDocument(empty);
  EXPECT_EQ(after.language, TextLanguage::Neither);
  EXPECT_EQ(after.summary, "");
  EXPECT_EQ(encoding::FromEngine(after.keywordLine), "关键词：  ");
  EXPECT_EQ(after.statsLine, "");
  EXPECT_EQ(after.keywords.RowCount(), 0);
  EXPECT_EQ(after.sentences.RowCount(), 0);
  const Outcome again = SummarizeDocument(chinese);
  // Running the first document again must serialize the same as its first run, which shows no
  // state lingers between calls.
  EXPECT_EQ(ResultJson(chinese, 500, again), ResultJson(chinese, 500, first));
}


// Count returns how often `what` stands in `text`.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The next search starts one byte after the last match, so overlapping matches count:
  // Count("aaa", "aa") is 2.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// --html prints the page for every way of giving the text: one mark per chosen sentence (ranks
// 1 to the number of them), each holding its sentence.
TEST_F(CliTest, HtmlPageForSamplesFilesAndEveryEncoding) {
  const std::string utf8 = Write("body.txt", kChinese);
  const std::string gbk = Write("body-gbk.txt", encoding::Utf8ToGb18030(kChinese));
  // UTF-16 LE is built by hand: the FF FE mark, then each ASCII byte followed by a zero byte. This
  // is valid only because the text is plain ASCII.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("The river festival opened on Sunday with music along the river bank.\n"
                            "Thousands watched the river boats pass the old bridge.\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  const std::string utf16File = Write("body-utf16.txt", utf16);
  const struct {
    std::vector<std::string> args;
    std::string mustHold;
  } cases[] = {
      {{"--sample", "two"}, "<mark class=\"chosen\" data-rank=\"1\">"},
      {{utf8}, "城市公园的改造工程昨天全面完工。"},
      {{"--encoding", "utf-8", utf8}, "城市公园的改造工程昨天全面完工。"},
      {{"--encoding", "gbk", "--title", encoding::Utf8ToGb18030("城市公园"), gbk}, "<h1>城市公园</h1>"},
      {{"--encoding", "auto", gbk}, "城市公园的改造工程昨天全面完工。"},
      {{utf16File}, "river"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--html");
    // args.back() is always "--html", and args.front() is the first given argument.
    SCOPED_TRACE(args.back() + " " + args.front());
    const Process run = Sumvelo(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("<!DOCTYPE html>\n")) << run.out.substr(0, 80);
    EXPECT_NE(run.out.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(run.out.find(c.mustHold), std::string::npos);
    // The page must be valid UTF-8 whatever the input encoding was.
    EXPECT_TRUE(encoding::FindInvalidUtf8(run.out) == std::nullopt);
    EXPECT_EQ(Count(run.out, "<script"), 0u);
    // As many marks as the summary has sentences, ranked from 1 up.
    std::vector<std::string> jsonArgs = c.args;
    const json result = SumveloJson(jsonArgs);
    std::size_t chosen = 0;
    for (const json& row : result["sentences"]) {
      // As the summary shows it: without double quotation marks, "；" as "。".
      std::string text = Replace(Replace(Replace(row["text"], "“", ""), "”", ""), "\"", "");
      text = Replace(text, "；", "。");
      // A sentence counts as chosen when its cleaned text appears in the summary.
      if (!text.empty() && result["summary"].get<std::string>().find(text) != std::string::npos) {
        ++chosen;
      }
    }
    EXPECT_GT(chosen, 0u);
    EXPECT_EQ(Count(run.out, "<mark class=\"chosen\""), chosen);
    for (std::size_t rank = 1; rank <= chosen; ++rank) {
      // Each rank from 1 to the number chosen appears exactly once.
      EXPECT_EQ(Count(run.out, "data-rank=\"" + std::to_string(rank) + "\""), 1u) << rank;
    }
    // Every mark that opens is also closed.
    EXPECT_EQ(Count(run.out, "<mark"), Count(run.out, "</mark>"));
    // Keyword spans (and the legend's swatch) are closed.
    EXPECT_EQ(Count(run.out, "<span class=\"keyword\">") + 1, Count(run.out, "</span>"));
  }
}

TEST_F(CliTest, HtmlEscapesMarkupInTitleAndBody) {
  const std::string body =
      "<script>alert(1)</script>城市公园的改造工程昨天全面完工。\n"
      "市民对城市公园的<img src=x onerror=alert(2)>新设施十分满意 &amp; 许多家庭前来游玩。\n"
      "城市公园今年新增了三处儿童乐园和一条环湖步道。\n";
  const Process run = Sumvelo({"--title", "<b>城市公园</b>", "--html"}, body);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.out, "<script"), 0u);
  EXPECT_EQ(Count(run.out, "<img"), 0u);
  EXPECT_EQ(Count(run.out, "<b>"), 0u);
  // The article's text, its own elements (marks, keyword spans) taken out, holds the markup as
  // escaped text.
  const std::string text = std::regex_replace(run.out, std::regex("<[^>]*>"), "");
  EXPECT_NE(text.find("&lt;script&gt;alert(1)&lt;/script&gt;城市公园"), std::string::npos) << text;
  EXPECT_NE(text.find("&lt;img src=x onerror=alert(2)&gt;"), std::string::npos) << text;
  // The body's own "&amp;" has its ampersand escaped, so it reads "&amp;amp;".
  EXPECT_NE(text.find(" &amp;amp; "), std::string::npos) << text;
  // The title is escaped inside the heading rather than rendered as bold.
  EXPECT_NE(run.out.find("<h1>&lt;b&gt;城市公园&lt;/b&gt;</h1>"), std::string::npos);
}

TEST_F(CliTest, HtmlCannotBeCombinedWithJsonOutput) {
  for (const std::string other : {"--json", "--jsonl"}) {
    const Process run = Sumvelo({"--html", other});
    EXPECT_EQ(run.status, 2) << other;
    EXPECT_EQ(run.out, "") << other;
    // The error message is checked whole, including the option that was named.
    EXPECT_EQ(run.err, "sumvelo: --html cannot be combined with " + other + ": choose one output\n");
  }
}

}  // namespace
}  // namespace sumvelo::cli
