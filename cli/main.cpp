// sumvelo: summarize one news article from a file, standard input or a built-in sample, or a
// batch of them as JSON Lines.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "cli/batch.h"
#include "cli/progress.h"
#include "cli/read_source.h"
#include "encoding/gb18030.h"
#include "samples/builtin_texts.h"
#include "sumvelo/sumvelo.h"

namespace {

constexpr int kBadInput = 2;

constexpr auto kProgressDelay = std::chrono::milliseconds(500);

struct Options {
  std::string title;
  std::string titleFile;
  int limit = 200;
  std::string encoding = "auto";
  bool json = false;
  bool html = false;
  std::string sample;
  std::string file = "-";
  bool jsonl = false;
  int jobs = 0;  // 0: as many as there are cores, asked only when a batch runs
  std::size_t maxBodyBytes = sumvelo::kMaxBodyBytes;
  bool verbose = false;
};

// Jobs returns the --jobs number, or for 0 the number of cores (1 when it is not known).
int Jobs(int jobs) {
  if (jobs > 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

sumvelo::Encoding EncodingOption(const std::string& name) {
  if (name == "gbk") return sumvelo::Encoding::kGbk;
  if (name == "utf-8") return sumvelo::Encoding::kUtf8;
  return sumvelo::Encoding::kAuto;
}

int Fail(const std::string& message) {
  std::string line = message;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::fprintf(stderr, "sumvelo: %s\n", line.c_str());
  return kBadInput;
}

const sumvelo::samples::Article& SampleArticle(const std::string& name) {
  if (name == "two") return sumvelo::samples::SampleTwo();
  if (name == "three") return sumvelo::samples::SampleThree();
  return sumvelo::samples::DefaultArticle();
}

// Within is CLI::Range(low, high) with the same help text, put together without the string
// stream the range writes its own with, which every start of the program would pay for.
template <typename T>
CLI::Validator Within(T low, T high) {
  CLI::Validator range = CLI::Range(low, high, "range");
  range.description(std::string(CLI::detail::type_name<T>()) + " in [" + std::to_string(low) +
                    " - " + std::to_string(high) + "]");
  return range;
}

// Tell says on standard error which encoding a text was read in (--verbose).
void Tell(const sumvelo::Document& document, std::string_view text, std::string_view encoding) {
  const std::string& source = text == "title" ? document.title_source : document.body_source;
  const std::string line = "sumvelo: " + std::string(text) + " (" + source + ") read as " +
                           std::string(encoding) + '\n';
  std::fputs(line.c_str(), stderr);
}

// CheckTitle has the title checked alone (and told with --verbose), for when the body cannot be
// read: the title is read first, so its error is the one reported.
void CheckTitle(const sumvelo::Document& document, bool verbose) {
  struct TitleChecked {};
  sumvelo::Watch watch;
  watch.read = [&](std::string_view text, std::string_view encoding) {
    if (verbose) Tell(document, text, encoding);
    throw TitleChecked{};
  };
  try {
    sumvelo::Summarize(document, watch);
  } catch (const TitleChecked&) {
  }
}

// LoadDocument fills the document from the options; it throws InputError for a file that
// cannot be read or is too large, or for a title that is not valid when the body cannot be read.
// `hasTitle` tells whether a title was given.
sumvelo::Document LoadDocument(const Options& options, CLI::App& app, bool& hasTitle) {
  sumvelo::Document document;
  document.limit = options.limit;
  hasTitle = false;
  if (!options.sample.empty()) {
    const auto& article = SampleArticle(options.sample);
    document.title = article.headline;
    document.body = article.body;
    document.encoding = sumvelo::Encoding::kUtf8;
    return document;
  }
  document.encoding = EncodingOption(options.encoding);
  if (app.count("--title") > 0) {
    document.title = options.title;
    document.title_source = "--title";
    hasTitle = true;
  } else if (app.count("--title-file") > 0) {
    sumvelo::cli::Source title = sumvelo::cli::ReadSource(options.titleFile, options.maxBodyBytes);
    document.title = std::move(title.bytes);
    document.title_source = std::move(title.name);
    hasTitle = true;
  }
  sumvelo::cli::Source body;
  try {
    body = sumvelo::cli::ReadSource(options.file, options.maxBodyBytes);
  } catch (const sumvelo::InputError&) {
    if (hasTitle) CheckTitle(document, options.verbose);
    throw;
  }
  document.body = std::move(body.bytes);
  document.body_source = std::move(body.name);
  return document;
}

// Summarize runs one document, saying with --verbose which encoding each text was read in and
// showing its progress on a terminal when it takes a while. With `giveUp`, the document's title
// and body are emptied as soon as they are read (see sumvelo::Summarize).
sumvelo::Result Summarize(sumvelo::Document& document, bool giveUp, sumvelo::Detail detail,
                          bool verbose, bool hasTitle) {
  std::mutex mutex;
  std::string shown;  // the progress text at the last event: the keyword stage's percentage
  sumvelo::cli::ProgressTicker ticker(
      [&] {
        std::lock_guard lock(mutex);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f s", ticker.Elapsed());
        return "summarizing, " + (shown.empty() ? std::string() : "keywords " + shown + ", ") +
               seconds;
      },
      kProgressDelay);
  sumvelo::Watch watch;
  watch.progress = [&](std::string_view text) {
    std::lock_guard lock(mutex);
    shown = text;
  };
  if (verbose) {
    watch.read = [&](std::string_view text, std::string_view encoding) {
      if (text == "body" || hasTitle) Tell(document, text, encoding);
    };
  }
  return giveUp ? sumvelo::Summarize(std::move(document), watch, detail)
                : sumvelo::Summarize(document, watch, detail);
}

// PlainText returns the summary, the keyword line and the length line, each followed by a line
// feed, in UTF-8 or, for --encoding gbk, in GB18030. A summary with line breaks takes several
// lines; an empty one gives an empty line.
std::string PlainText(const sumvelo::Result& result, bool gbk) {
  std::string text = result.summary + '\n' + result.keyword_line + '\n' + result.stats_line + '\n';
  // A character cut by the summary limit is U+FFFD in the result, so GBK output gets that
  // character too instead of a broken byte pair.
  return gbk ? sumvelo::encoding::Utf8ToGb18030(text) : text;
}

// RunBatch answers every JSON line of FILE or standard input; the status is 1 when any line was
// an error or the input or output failed.
int RunBatch(const Options& options) {
  using namespace sumvelo::cli;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(nullptr, &std::fclose);
  std::FILE* in = stdin;
  std::string name = "standard input";
  if (options.file != "-") {
    file.reset(std::fopen(options.file.c_str(), "rb"));
    if (!file) return Fail("cannot read " + options.file + ": " + std::strerror(errno));
    in = file.get();
    name = options.file;
  }
  BatchSettings settings;
  settings.jobs = Jobs(options.jobs);
  settings.defaultLimit = options.limit;
  settings.maxBodyBytes = options.maxBodyBytes;
  std::atomic<long long> written = 0, errors = 0;
  BatchResult result;
  const auto start = std::chrono::steady_clock::now();
  {
    ProgressTicker ticker(
        [&] {
          const long long n = written;
          char rate[64];
          std::snprintf(rate, sizeof rate, ", %.0f lines/s", n / std::max(ticker.Elapsed(), 1e-3));
          return std::to_string(n) + " lines done, " + std::to_string(errors.load()) +
                 " errors" + rate;
        },
        kProgressDelay);
    result = sumvelo::cli::RunBatch(in, stdout, settings, [&](const BatchCounts& counts) {
      written = counts.written;
      errors = counts.errors;
    });
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (options.verbose) {
    std::fprintf(stderr, "sumvelo: %lld lines, %lld errors, %.2f s, %.1f lines/s, %d jobs\n",
                 result.counts.written, result.counts.errors, seconds,
                 result.counts.written / std::max(seconds, 1e-9), settings.jobs);
  }
  if (!result.readError.empty()) {
    std::fprintf(stderr, "sumvelo: cannot read %s: %s\n", name.c_str(), result.readError.c_str());
    return 1;
  }
  if (result.writeFailed) {
    std::fputs("sumvelo: cannot write to standard output\n", stderr);
    return 1;
  }
  return result.counts.errors > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // The parser is never freed: it lives until the process ends, and freeing its options one by
  // one on the way out cost more than a short run's output. It stays reachable from here.
  static CLI::App* const parser = new CLI::App{
      "Writes an extractive summary of a Chinese or English news article: the summary, the "
      "keyword line and the length line, one per line.\n"
      "The body is FILE, or standard input when FILE is absent or \"-\". --sample cannot be "
      "combined with FILE, --title or --title-file.\n"
      "Bad input (text that is neither UTF-8 nor GBK, a NUL byte, a body over the size limit, "
      "an unreadable file, an unknown option) prints one line on standard error and exits with "
      "status 2.\n"
      "With --jsonl, every line of FILE (or standard input) is a JSON object with \"body\" and "
      "optionally \"title\", \"limit\" and \"id\"; each gets one line of output in input "
      "order, the --json object (with \"id\" first when given) or an object with \"line\" "
      "and \"error\". The status is 1 when any line was an error.",
      "sumvelo"};
  CLI::App& app = *parser;
  app.set_version_flag("--version", std::string("sumvelo ") + sumvelo::Version());
  auto* title = app.add_option("--title", options.title, "Title text (its first line is used)");
  auto* titleFile =
      app.add_option("--title-file", options.titleFile, "File whose first line is the title");
  title->excludes(titleFile);
  app.add_option("--limit", options.limit,
                 "Summary length limit in characters (with --jsonl, for lines without \"limit\")")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            for (const char* allowed : {"200", "300", "400", "500"}) {
              if (value == allowed) return {};
            }
            return "must be 200, 300, 400 or 500, not " + value;
          },
          "{200,300,400,500}"))
      ->capture_default_str();
  auto* encodingOption =
      app.add_option("--encoding", options.encoding,
                     "Encoding of the body and title: auto tells UTF-8 (with or without a "
                     "byte-order mark), UTF-16 with a byte-order mark and GBK/GB18030 apart; gbk "
                     "also makes plain output GB18030 (JSON is always UTF-8)")
          ->check(CLI::IsMember({"auto", "utf-8", "gbk"}))
          ->capture_default_str();
  app.add_flag("--json", options.json,
               "Print one JSON object with the results and the keyword and sentence tables, "
               "each sentence with its place in the body (\"start\", \"end\": code points)");
  app.add_flag("--html", options.html,
               "Print a web page (UTF-8 HTML, self-contained): the title, the summary, the "
               "keyword and length lines, and the article with the chosen sentences marked and "
               "the keywords underlined");
  auto* sample = app.add_option("--sample", options.sample, "Summarize a built-in article")
                     ->check(CLI::IsMember({"default", "two", "three"}));
  auto* file = app.add_option("FILE", options.file,
                              "Body text file (with --jsonl, the JSON Lines file), or - for "
                              "standard input");
  sample->excludes(title)->excludes(titleFile)->excludes(file);
  auto* jsonl = app.add_flag("--jsonl", options.jsonl,
                             "Summarize a batch: one JSON object per line in, one per line out");
  jsonl->excludes(title)->excludes(titleFile)->excludes(sample);
  app.get_option("--json")->excludes(jsonl);
  app.add_option("--jobs", options.jobs,
                 "With --jsonl: documents summarized at once, on as many threads (default: the "
                 "number of cores); the output is the same for any number")
      ->check(Within(1, 1024))
      ->needs(jsonl);
  app.add_option("--max-body-bytes", options.maxBodyBytes,
                 "Refuse a body (or title file) larger than this many bytes; at most and by "
                 "default 67108864 (64 MiB)")
      ->check(Within(std::size_t{1}, sumvelo::kMaxBodyBytes));
  app.add_flag("--verbose", options.verbose,
               "Say on standard error which encoding each text was read in, or, with --jsonl, "
               "how many lines were answered and how fast");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help and --version
  } catch (const CLI::ParseError& e) {
    return Fail(std::string(e.what()) + " (see sumvelo --help)");
  }

  if (options.html && (options.json || options.jsonl)) {
    return Fail(std::string("--html cannot be combined with ") +
                (options.json ? "--json" : "--jsonl") + ": choose one output");
  }
  if (options.jsonl) {
    if (encodingOption->count() > 0 && options.encoding == "gbk") {
      return Fail("--jsonl reads JSON, which is UTF-8; --encoding gbk does not apply");
    }
    return RunBatch(options);
  }

  sumvelo::Result result;
  std::string page;
  try {
    bool hasTitle = false;
    sumvelo::Document document = LoadDocument(options, app, hasTitle);
    // Plain output needs neither table, and only the web page reads the body again.
    const sumvelo::Detail detail = options.json || options.html ? sumvelo::Detail::kTables
                                                                : sumvelo::Detail::kSummary;
    result = Summarize(document, !options.html, detail,
                       options.verbose && options.sample.empty(), hasTitle);
    if (options.html) page = sumvelo::ToHtml(document, result);
  } catch (const sumvelo::InputError& e) {
    return Fail(e.what());
  }
  const std::string output = options.json    ? sumvelo::ToJson(result, 2) + '\n'
                            : options.html ? std::move(page)
                                           : PlainText(result, options.encoding == "gbk");
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() ||
      std::fflush(stdout) != 0) {
    std::fputs("sumvelo: cannot write to standard output\n", stderr);
    return 1;
  }
  return 0;
}
