// The public library as an outside program meets it (only sumvelo/sumvelo.h, linked against
// libsumvelo.so), checked against the command line: same results, same JSON, same messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "samples/builtin_texts.h"
#include "sumvelo/sumvelo.h"
#include "tests/cli/cli_process.h"
#include "tests/bytes.h"
#include "tests/corpus_location.h"
#include "tests/small_articles.h"

namespace sumvelo {
namespace {

using test::CodePoints;

namespace fs = std::filesystem;
using cli::CliTest;
using cli::Process;
using cli::ReadFile;
using json = nlohmann::ordered_json;

using test::kChinese;
using test::kEnglish;

// A corpus file: its first line is the title, the whole file the body (as --title-file F F).
struct CorpusFile {
  // Full path of one numbered file, built from CorpusDir(); the tests pass it both as --title-file
  // and as the body file, and read its bytes once for the library side.
  std::string path;
  // Folder the file came from; the language check expects "english" only for "en" and "chinese"
  // for each other folder.
  std::string folder;
};

// CorpusSample lists every `step`-th file of each folder of the corpus, in name order.
std::vector<CorpusFile> CorpusSample(int step) {
  std::vector<CorpusFile> files;
  const fs::path corpus = sumvelo::test::CorpusDir();
  // A folder that is not there is skipped, so the sample may be short or even empty; callers check
  // its size or use it only as extra input.
  for (const char* folder : {"zh", "en", "debian-zh", "gbk"}) {
    if (!fs::is_directory(corpus / folder)) continue;
    std::vector<std::string> names;
    // Only names of exactly four digits followed by ".txt" are taken; any other file in a folder
    // is ignored.
    const std::regex numbered("[0-9]{4}\\.txt");
    for (const auto& entry : fs::directory_iterator(corpus / folder)) {
      if (std::regex_match(entry.path().filename().string(), numbered)) {
        names.push_back(entry.path().string());
      }
    }
    // directory_iterator promises no order, so the paths are sorted; they share the folder prefix,
    // so this is name order and the sample is the same on every run.
    std::sort(names.begin(), names.end());
    // step must be at least 1, since 0 would never advance k; with step 12 and 30 files in a
    // folder, files 0, 12 and 24 are taken, and each folder starts again from its first file.
    for (std::size_t k = 0; k < names.size(); k += static_cast<std::size_t>(step)) {
      files.push_back({names[k], folder});
    }
  }
  return files;
}

// ApiTest adds nothing of its own; it only lets the TEST_F bodies below reach the CliTest helpers
// that run the command line and write files.
class ApiTest : public CliTest {};

TEST_F(ApiTest, ToJsonIsWhatTheCommandLinePrintsOnTheCorpus) {
  SUMVELO_NEED_CORPUS();
  const std::vector<CorpusFile> files = CorpusSample(12);
  // With every 12th file taken, 20 files need roughly 240 numbered files across the folders.
  ASSERT_GE(files.size(), 20u);
  const int kLimits[] = {200, 300, 400, 500};
  int k = 0;
  for (const CorpusFile& file : files) {
    SCOPED_TRACE(file.path);
    // Limits rotate with the file's position: files 0 and 4 get 200, files 1 and 5 get 300, and so
    // on, so each limit meets several articles.
    const int limit = kLimits[k++ % 4];
    const std::string bytes = ReadFile(file.path);
    const Process cli =
        Sumvelo({"--json", "--limit", std::to_string(limit), "--title-file", file.path, file.path});
    ASSERT_EQ(cli.status, 0) << cli.err;
    // The whole file goes in as both title and body, as with --title-file F F; the library keeps
    // only the title's first line, as the command line does.
    const Result result = Summarize({.title = bytes, .body = bytes, .limit = limit});
    // The indented form plus the command line's closing line feed must match the --json output
    // byte for byte.
    EXPECT_EQ(ToJson(result, 2) + "\n", cli.out);
    // The one-line form is the same object.
    EXPECT_EQ(json::parse(ToJson(result)), json::parse(cli.out));
    EXPECT_EQ(ToJson(result).find('\n'), std::string::npos);
    // An indent of -1 yields the compact one-line form, the same string as calling ToJson without
    // an indent.
    EXPECT_EQ(ToJson(result, -1), ToJson(result));
    EXPECT_EQ(result.language, file.folder == "en" ? "english" : "chinese");
  }
}

TEST_F(ApiTest, ResultFieldsAreTheJsonFields) {
  // The title has two lines; only the part before the line feed becomes r.title.
  const Result r = Summarize({.title = "城市公园\n第二行", .body = kChinese, .limit = 300});
  const json j = json::parse(ToJson(r));
  EXPECT_EQ(r.title, "城市公园");
  EXPECT_EQ(j["title"], r.title);
  // The JSON limit is the document's limit, here 300, not anything taken from the text.
  EXPECT_EQ(j["limit"], 300);
  EXPECT_EQ(j["language"], "chinese");
  EXPECT_EQ(j["summary"], r.summary);
  EXPECT_EQ(j["keyword_line"], r.keyword_line);
  EXPECT_EQ(j["stats_line"], r.stats_line);
  ASSERT_FALSE(r.keywords.empty());
  ASSERT_EQ(j["keywords"].size(), r.keywords.size());
  for (std::size_t k = 0; k < r.keywords.size(); ++k) {
    EXPECT_EQ(j["keywords"][k]["term"], r.keywords[k].term);
    // Weights are compared after a parse, so the number ToJson writes must read back equal to the
    // field.
    EXPECT_EQ(j["keywords"][k]["weight"], r.keywords[k].weight);
  }
  ASSERT_EQ(j["sentences"].size(), r.sentences.size());
  for (std::size_t k = 0; k < r.sentences.size(); ++k) {
    EXPECT_EQ(j["sentences"][k]["text"], r.sentences[k].text);
    EXPECT_EQ(j["sentences"][k]["rank"], r.sentences[k].rank);
    EXPECT_EQ(j["sentences"][k]["seq"], r.sentences[k].seq);
  }
  // The plain output's three lines are the result's three texts.
  const Process plain = Sumvelo({"--title", "城市公园", "--limit", "300", Write("a.txt", kChinese)});
  EXPECT_EQ(plain.out, r.summary + "\n" + r.keyword_line + "\n" + r.stats_line + "\n");
}

TEST_F(ApiTest, BuiltInArticlesGiveWhatTheCommandLineGives) {
  const struct {
    const char* name;
    // Held by reference, so the objects the sample functions return must outlive kCases.
    const samples::Article& article;
  } kCases[] = {{"default", samples::DefaultArticle()},
                {"two", samples::SampleTwo()},
                {"three", samples::SampleThree()}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The names are the ones --sample accepts; the library side gets the same article's headline
    // and body as its title and body.
    const Process cli = Sumvelo({"--sample", c.name, "--json", "--limit", "400"});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const Result r =
        Summarize({.title = std::string(c.article.headline),
                   .body = std::string(c.article.body),
                   .limit = 400});
    EXPECT_EQ(ToJson(r, 2) + "\n", cli.out);
  }
}

TEST_F(ApiTest, EncodingsAreReadAsTheCommandLineReadsThem) {
  // 城市公园的 in GBK: not UTF-8, so auto reads it as GBK, and so does kGbk.
  const std::string gbkTitle = "\xB3\xC7\xCA\xD0\xB9\xAB\xD4\xB0\xB5\xC4";
  // The explicit lengths keep every byte, including the final NUL, which a plain literal would
  // drop; this title is expected to be read as UTF-16 LE, so that NUL must not be refused as a bad
  // NUL byte.
  const std::string utf16Le = std::string("\xFF\xFE", 2) + std::string("\x84\x76\n\0", 4);
  // Each case pairs an --encoding choice with the library's Encoding; the expected reports show
  // auto falling back to GBK for the title while the ASCII body stays UTF-8, and a byte-order mark
  // being named only when the encoding is auto.
  const struct {
    std::string title;
    Encoding encoding;
    std::vector<std::string> args;
    std::string read;      // what Watch::read says of the title
    std::string bodyRead;  // and of the body (plain ASCII English)
  } kCases[] = {
      {gbkTitle, Encoding::kAuto, {}, "GBK/GB18030", "UTF-8"},
      {gbkTitle, Encoding::kGbk, {"--encoding", "gbk"}, "GBK/GB18030", "GBK/GB18030"},
      {"\xEF\xBB\xBF城市", Encoding::kAuto, {}, "UTF-8 with byte-order mark", "UTF-8"},
      {"\xEF\xBB\xBF城市", Encoding::kUtf8, {"--encoding", "utf-8"}, "UTF-8", "UTF-8"},
      {utf16Le, Encoding::kAuto, {}, "UTF-16 LE", "UTF-8"},
      {"城市", Encoding::kAuto, {}, "UTF-8", "UTF-8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.read);
    // A copy, since kCases is const and the shared arguments are appended to it.
    std::vector<std::string> args = c.args;
    // Rewritten each round; kEnglish is plain ASCII, so its report depends only on the encoding
    // chosen.
    const std::string body = Write("body.txt", kEnglish);
    // --verbose makes the command line report each text's encoding on standard error, which is
    // compared below.
    args.insert(args.end(), {"--json", "--verbose", "--title-file", Write("t.txt", c.title), body});
    const Process cli = Sumvelo(args);
    ASSERT_EQ(cli.status, 0) << cli.err;
    std::vector<std::string> told;
    Watch watch;
    // read is called once per text with "title" or "body" and the encoding name; keeping both, in
    // order, also checks that the title is reported first.
    watch.read = [&](std::string_view text, std::string_view encoding) {
      told.push_back(std::string(text) + ": " + std::string(encoding));
    };
    const Result r =
        Summarize({.title = c.title, .body = kEnglish, .encoding = c.encoding}, watch);
    EXPECT_EQ(ToJson(r, 2) + "\n", cli.out);
    EXPECT_EQ(told, (std::vector<std::string>{"title: " + c.read, "body: " + c.bodyRead}));
    // The title's path is spelled as dir_ plus "/t.txt", so it must match what Write returned for
    // that file.
    EXPECT_EQ(cli.err, "sumvelo: title (" + dir_.string() + "/t.txt) read as " + c.read +
                           "\nsumvelo: body (" + body + ") read as " + c.bodyRead + "\n");
  }
}

TEST_F(ApiTest, BadInputThrowsInputErrorWithTheCommandLinesMessage) {
  const struct {
    std::string title;  // given with --title-file when not empty
    std::string body;
    Encoding encoding;
    const char* option;  // --encoding
  } kCases[] = {
      {"", std::string("ab\0cd", 5), Encoding::kAuto, "auto"},
      {"", std::string("a\0b\0", 4), Encoding::kAuto, "auto"},
      {"", "ab\xFF", Encoding::kAuto, "auto"},
      {"", "\xED\xA0\x80", Encoding::kUtf8, "utf-8"},
      {"", "\xD6\xD0\xFF", Encoding::kGbk, "gbk"},
      {"", std::string("\xFF\xFE\x00\xD8" "a\x00", 6), Encoding::kAuto, "auto"},
      {"", std::string("\xFE\xFF\x00", 3), Encoding::kAuto, "auto"},
      {"\xFF", kChinese, Encoding::kAuto, "auto"},
      {std::string("x\0", 2), kChinese, Encoding::kGbk, "gbk"},
      {"\xC0\x80", "also bad \xFF", Encoding::kUtf8, "utf-8"},  // the title's error comes first
  };
  for (const auto& c : kCases) {
    const std::string body = Write("body.txt", c.body);
    std::vector<std::string> args = {"--encoding", c.option};
    // body_source is the written file's path, so the library's message names the body as the
    // command line does, "body (path)".
    Document document{.body = c.body, .encoding = c.encoding, .body_source = body};
    // An empty title means neither --title-file nor a title in the document, so an empty title is
    // never itself tested here.
    if (!c.title.empty()) {
      const std::string title = Write("title.txt", c.title);
      args.insert(args.end(), {"--title-file", title});
      document.title = c.title;
      document.title_source = title;
    }
    args.push_back(body);
    const Process cli = Sumvelo(args);
    SCOPED_TRACE(cli.err);
    // Status 2 is the command line's answer to bad input; its standard error must be the library's
    // message with "sumvelo: " before it and a line feed after it.
    ASSERT_EQ(cli.status, 2);
    try {
      Summarize(document);
      ADD_FAILURE() << "no InputError";
    } catch (const InputError& e) {
      EXPECT_EQ("sumvelo: " + std::string(e.what()) + "\n", cli.err);
    }
  }
}

TEST(Api, InputErrorsWithoutSourcesAndLimits) {
  const struct {
    Document document;
    std::string message;
  } kCases[] = {
      {{.body = std::string("ab\0", 3)}, "body has a NUL byte at offset 2"},
      {{.title = "\xFF", .body = "x"},
       "title is neither UTF-8 (invalid at byte offset 0) nor GBK/GB18030 (invalid at byte "
       "offset 0)"},
      {{.body = "x", .limit = 250}, "limit must be 200, 300, 400 or 500, not 250"},
      {{.body = "x", .limit = 0}, "limit must be 200, 300, 400 or 500, not 0"},
      {{.body = "12345678901", .max_body_bytes = 10},
       "body is 11 bytes, more than the limit of 10 bytes"},
      {{.title = "12345678901", .body = "\xFF", .max_body_bytes = 10},
       "title is 11 bytes, more than the limit of 10 bytes"},
      {{.body = "\xFF", .limit = 300, .body_source = "in.txt"},
       "body (in.txt) is neither UTF-8 (invalid at byte offset 0) nor GBK/GB18030 (invalid at "
       "byte offset 0)"},
  };
  // Without sources the messages name only "title" or "body"; the sixth case shows the size check
  // comes before the encoding check, since its bad body is never reported.
  for (const auto& c : kCases) {
    try {
      Summarize(c.document);
      ADD_FAILURE() << "no InputError for " << c.message;
    } catch (const std::invalid_argument& e) {  // InputError is one
      EXPECT_EQ(std::string(e.what()), c.message);
      // The dynamic_cast confirms that the object caught as std::invalid_argument really is an
      // InputError.
      EXPECT_NE(dynamic_cast<const InputError*>(&e), nullptr);
    }
  }
  // At the limit is not over it; an empty body is no error.
  EXPECT_EQ(Summarize({.body = "1234567890", .max_body_bytes = 10}).language, "neither");
  // A default Document passes, so its default limit is one of the four allowed values, unlike an
  // explicit 0.
  EXPECT_EQ(Summarize({}).language, "neither");
  // With no keywords the keyword line still keeps its label and trailing spaces.
  EXPECT_EQ(Summarize({}).keyword_line, "关键词：  ");
}

// A body whose bytes are UTF-8 up to a byte near its end: it is read as GBK when all of it is
// GBK, as the same body told to be GBK; otherwise the message gives the offset of that byte.
TEST(Api, BodiesBadAsUtf8NearTheirEndAreToldApart) {
  std::string start;  // C2 A1 is U+00A1 in UTF-8 and one character in GBK
  // 40,000 rounds of six bytes make start 240,000 bytes long, so the deciding byte lies far from
  // the beginning.
  for (int i = 0; i < 40000; ++i) start += "\xC2\xA1" "abc ";
  const std::string gbk = start + "\xB5\xC4";  // 的 in GBK: B5 begins no UTF-8 sequence
  const std::string bad = start + "x\xFF";
  // In bad the x sits at start.size() and the FF one byte later, so both decoders fail at 240,001.
  const std::string offset = std::to_string(start.size() + 1);
  std::vector<std::string> told;
  Watch watch;
  watch.read = [&](std::string_view, std::string_view encoding) { told.emplace_back(encoding); };
  // With auto the one body is reported twice: first as UTF-8, then as GBK/GB18030 once UTF-8 fails
  // at its last two bytes.
  const Result read = Summarize({.body = gbk}, watch);
  EXPECT_EQ(told, (std::vector<std::string>{"UTF-8", "GBK/GB18030"}));
  // Falling back from auto must give the same result as asking for GBK from the start.
  EXPECT_EQ(ToJson(read, 2), ToJson(Summarize({.body = gbk, .encoding = Encoding::kGbk}), 2));
  EXPECT_EQ(read.language, "chinese");
  const struct {
    Document document;
    std::string message;
  } kCases[] = {
      {{.body = bad}, "body is neither UTF-8 (invalid at byte offset " + offset +
                          ") nor GBK/GB18030 (invalid at byte offset " + offset + ")"},
      {{.body = bad, .encoding = Encoding::kUtf8},
       "body is not valid UTF-8 at byte offset " + offset + "; if it is GBK text, use --encoding gbk"},
      {{.body = gbk, .encoding = Encoding::kUtf8},
       "body is not valid UTF-8 at byte offset " + std::to_string(start.size()) +
           "; if it is GBK text, use --encoding gbk"},
      {{.body = start + std::string("\0", 1) + "x\xFF"},  // odd: no hint at UTF-16
       "body has a NUL byte at offset " + std::to_string(start.size())},
  };
  // The cases: with auto both decoders fail at the FF; forced UTF-8 adds the --encoding hint;
  // forced UTF-8 on the GBK body fails at the B5, offset 240,000; a NUL is reported at its own
  // offset ahead of the bad byte after it.
  for (const auto& c : kCases) {
    try {
      Summarize(c.document);
      ADD_FAILURE() << "no InputError for " << c.message;
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(Api, ThreadsGiveWhatOneThreadGives) {
  std::vector<Document> documents;
  for (int k = 0; k < 12; ++k) {
    // Twelve documents: an empty title when k is a multiple of 3, Chinese and English bodies in
    // turn, and limits 200, 300, 400, 500 in rotation.
    documents.push_back({.title = k % 3 ? "城市公园" : "",
                         .body = k % 2 ? kChinese : kEnglish,
                         .limit = 200 + 100 * (k % 4)});
  }
  // CorpusMissing() is empty when the corpus is present; then every 40th corpus file is added,
  // otherwise only the twelve documents run.
  if (sumvelo::test::CorpusMissing().empty()) {
    for (const CorpusFile& file : CorpusSample(40)) {
      const std::string bytes = ReadFile(file.path);
      documents.push_back({.title = bytes, .body = bytes});
    }
  }
  std::vector<std::string> alone;
  // One call at a time first, as the reference.
  for (const Document& d : documents) alone.push_back(ToJson(Summarize(d)));

  // Sized in advance so each thread writes only its own slots and needs no lock; thread t takes t,
  // t + 4, t + 8, so thread 1 takes 1, 5 and 9.
  std::vector<std::string> together(documents.size());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t k = static_cast<std::size_t>(t); k < documents.size(); k += 4) {
        together[k] = ToJson(Summarize(documents[k]));
      }
    });
  }
  // Every thread is joined before the comparison, so all writes to together are finished and
  // visible.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(together, alone);
}

// A document given up (moved in) and a result without tables save memory, not results: the
// texts are the same, the tables empty, and of the document only the title and body emptied.
TEST(Api, WithoutTablesAndGivenUpTheTextsAreTheSame) {
  std::vector<Document> documents = {
      {.title = "城市公园", .body = kChinese},
      {.title = "River festival", .body = kEnglish, .limit = 300},
      {.body = "no article here"},
      {.body = ""},
      {.title = std::string(samples::SampleTwo().headline),
       .body = std::string(samples::SampleTwo().body)},
  };
  if (sumvelo::test::CorpusMissing().empty()) {
    for (const CorpusFile& file : CorpusSample(40)) {
      const std::string bytes = ReadFile(file.path);
      documents.push_back({.title = bytes, .body = bytes});
    }
  }
  for (const Document& d : documents) {
    SCOPED_TRACE(d.body.substr(0, 60));
    const Result full = Summarize(d);
    // An empty Watch and Detail::kSummary: the texts without the keyword and sentence tables.
    const Result kept = Summarize(d, {}, sumvelo::Detail::kSummary);
    // The expected object is a Result holding only the texts, so kept's keywords and sentences
    // must be default-empty.
    EXPECT_EQ(ToJson(kept), ToJson(Result{.title = full.title, .limit = full.limit,
                                          .language = full.language, .summary = full.summary,
                                          .keyword_line = full.keyword_line,
                                          .stats_line = full.stats_line}));
    Document given = d;
    given.title_source = "t.txt";
    // The sources are set so the test can see that they survive the move while title and body do
    // not.
    given.body_source = "b.txt";
    // Passing given as an rvalue lets Summarize empty its title and body; the checks below read
    // given after the move to confirm exactly those two were emptied.
    const Result lean = Summarize(std::move(given), {}, sumvelo::Detail::kSummary);
    EXPECT_EQ(lean.title, full.title);
    EXPECT_EQ(lean.language, full.language);
    EXPECT_EQ(lean.summary, full.summary);
    EXPECT_EQ(lean.keyword_line, full.keyword_line);
    EXPECT_EQ(lean.stats_line, full.stats_line);
    EXPECT_TRUE(lean.keywords.empty());
    EXPECT_TRUE(lean.sentences.empty());
    EXPECT_EQ(given.title, "");
    EXPECT_EQ(given.body, "");
    EXPECT_EQ(given.title_source, "t.txt");
    EXPECT_EQ(given.body_source, "b.txt");

    Document moved = d;  // with tables, a document given up gives the whole result
    EXPECT_EQ(ToJson(Summarize(std::move(moved))), ToJson(full));
  }
}

TEST(Api, ProgressOnlyWatches) {
  // A long English body: 40,000 words of 4,000 different ones, so that finding the keywords
  // takes long enough for the window to be let in (every 30 ms).
  std::string body;
  for (int k = 0; k < 40000; ++k) {
    // 7919 and 4000 share no factor, so k * 7919 % 4000 runs through all 4,000 values every 4,000
    // words: k = 0 gives "\nThe river0", k = 1 " word3919", k = 2 " word3838"; every 12th word
    // starts a new line.
    body += (k % 12 == 0 ? "\nThe river" : " word") + std::to_string(k * 7919 % 4000);
  }
  std::vector<std::string> shown;
  Watch watch;
  watch.progress = [&](std::string_view text) { shown.emplace_back(text); };
  const Result watched = Summarize({.body = body}, watch);
  EXPECT_EQ(watched.language, "english");
  // Watching must not change the result.
  EXPECT_EQ(ToJson(watched), ToJson(Summarize({.body = body})));
  // How often progress is called depends on the clock; what it shows does not.
  for (const std::string& text : shown) {
    // Each text shown must be empty or a number followed by a percent sign.
    EXPECT_TRUE(text.empty() || std::regex_match(text, std::regex("[0-9]+%"))) << text;
  }
}

TEST_F(ApiTest, VersionIsWhatTheCommandLineSays) {
  // The version must be three dot-separated numbers.
  EXPECT_TRUE(std::regex_match(Version(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << Version();
  // The command line prints "sumvelo ", the version and a line feed.
  EXPECT_EQ(Sumvelo({"--version"}).out, "sumvelo " + std::string(Version()) + "\n");
}

// Every sentence's start and end cut its stretch out of the body as given, whatever its encoding
// and line breaks: the same stretches for UTF-8 with LF, UTF-8 with a byte-order mark and CR LF,
// and UTF-16 LE. The chosen sentences are the ones the summary holds.
TEST(SentenceSpans, CutTheSentencesOutOfTheBodyAsGiven) {
  std::string crlf;
  // Each LF becomes CR LF; every other byte is copied as it is.
  for (char c : kChinese) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string utf16 = "\xFF\xFE";
  for (const std::string& cp : CodePoints(kChinese)) {
    // Only one-byte and three-byte sequences are decoded, so every non-ASCII character of kChinese
    // must lie between U+0800 and U+FFFF.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(cp[k]) & 0x3F; };
    // For example E5 9F 8E gives (5 << 12) | (1F << 6) | 0E = 0x57CE; each value fits one 16-bit
    // unit.
    const unsigned u = cp.size() == 1 ? static_cast<unsigned char>(cp[0])
                                      : (static_cast<unsigned char>(cp[0]) & 0x0F) << 12 |
                                            b(1) << 6 | b(2);
    utf16 += static_cast<char>(u & 0xFF);
    // Low byte first, then high: little-endian, matching the FF FE mark.
    utf16 += static_cast<char>(u >> 8);
  }
  const Result lf = Summarize({.body = kChinese});
  const std::vector<std::string> text = CodePoints(kChinese);
  // start and end count code points of the decoded body after any byte-order mark, CR included, so
  // the CR LF body is sliced with its own code points.
  auto slices = [](const Result& r, const std::vector<std::string>& cps) {
    std::vector<std::string> out;
    for (const Sentence& s : r.sentences) {
      std::string slice;
      const auto size = static_cast<long long>(cps.size());
      // A negative start gives an empty slice, and the bounds stop at end and at the text's size.
      for (long long k = s.start; k >= 0 && k < s.end && k < size; ++k) {
        slice += cps[static_cast<std::size_t>(k)];
      }
      // A negative start marks a blanked sentence and is written "null", as the JSON writes it.
      out.push_back(s.start < 0 ? "null" : slice);
    }
    return out;
  };
  const std::vector<std::string> expected = slices(lf, text);
  // Both lists are sorted, so only which stretches appear is compared, not their order in
  // sentences.
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> lines = {"城市公园的改造工程昨天全面完工。",
                                    "市民对城市公园的新设施十分满意，许多家庭在周末前来游玩。",
                                    "城市公园今年新增了三处儿童乐园和一条环湖步道。",
                                    "管理部门表示，",  // the run wrote 表示。 and cut there
                                    "城市公园明年还将增加更多的儿童乐园。"};
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(sorted, lines);
  for (const Sentence& s : lf.sentences) {
    // A sentence must be chosen exactly when its text appears in the summary.
    EXPECT_EQ(s.chosen, lf.summary.find(s.text) != std::string::npos) << s.text;
  }
  // Since the CR LF slices must equal the LF ones, no sentence's stretch may take in a line break.
  EXPECT_EQ(slices(Summarize({.body = "\xEF\xBB\xBF" + crlf}), CodePoints(crlf)), expected);
  // The UTF-16 body has the same code points as kChinese, so it is sliced with the LF text.
  EXPECT_EQ(slices(Summarize({.body = utf16}), text), expected);
  // The JSON gives the same numbers after "seq"; a blanked repeat gives null.
  const Result repeated =
      Summarize({.body = "城市公园的改造工程昨天全面完工。\n城市公园的改造工程昨天全面完工。\n"});
  // Two identical sentences, of which one is to be blanked.
  ASSERT_EQ(repeated.sentences.size(), 2u);
  const json j = json::parse(ToJson(repeated));
  int nulls = 0;
  for (std::size_t k = 0; k < 2; ++k) {
    const json& row = j["sentences"][k];
    std::vector<std::string> keys;
    for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
    // The parsed object keeps ToJson's key order, which must be text, rank, seq, start, end.
    EXPECT_EQ(keys, std::vector<std::string>({"text", "rank", "seq", "start", "end"}));
    if (row["start"].is_null()) {
      ++nulls;
      EXPECT_TRUE(row["end"].is_null());
      EXPECT_EQ(row["text"], "");
    } else {
      EXPECT_EQ(row["start"], repeated.sentences[k].start);
      EXPECT_EQ(row["end"], repeated.sentences[k].end);
    }
  }
  // Exactly one of the two copies is blanked.
  EXPECT_EQ(nulls, 1);
}

TEST(ToHtml, MarksTheChosenSentencesOfTheBodyAsGiven) {
  // The body starts with a byte-order mark, which the page must leave out.
  const Document document{.title = "城市公园", .body = "\xEF\xBB\xBF" + kChinese, .limit = 200};
  const Result result = Summarize(document);
  const std::string page = ToHtml(document, result);
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(page.find("<h1>城市公园</h1>"), std::string::npos);
  int chosen = 0;
  for (const Sentence& s : result.sentences) {
    if (!s.chosen) continue;
    ++chosen;
    // Each chosen sentence must appear inside a mark element carrying its rank.
    EXPECT_NE(page.find("<mark class=\"chosen\" data-rank=\"" + s.rank + "\">"), std::string::npos)
        << s.rank;
  }
  EXPECT_GT(chosen, 0);
  EXPECT_EQ(page.find("\xEF\xBB\xBF"), std::string::npos);  // the byte-order mark is not text
  Document bad = document;
  // Thirteen bytes: six for the first two characters, the NUL, six for the last two, so the NUL is
  // kept.
  bad.body = std::string("城市\0公园", 13);
  // ToHtml checks the document again and throws for the NUL even though the result came from the
  // good body.
  EXPECT_THROW(ToHtml(bad, result), InputError);
}

}  // namespace
}  // namespace sumvelo
