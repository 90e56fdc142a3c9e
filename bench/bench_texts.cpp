/*
 * Loads the benchmark documents in the engine's byte form, either from the built-in sample
 * articles or from files under the corpus directory, and reads the process's memory figures from
 * Linux /proc files. FromUtf8 splits a corpus file at its first newline, and LongDocument grows a
 * body line by line from the long texts until the next line would overshoot the byte budget. The
 * peak figure only counts from a ResetPeakMemory call when clear_refs can be written.
 */
#include "bench/bench_texts.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "encoding/gb18030.h"
#include "samples/builtin_texts.h"

namespace sumvelo::bench {
namespace {

// A file that is missing or cannot be read ends the benchmark with status 1, so callers never get
// a partial document.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The body is everything after the first '\n', so a file with no newline gets an empty body; the
// whole text is handed to TitleToEngine.
Document FromUtf8(std::string name, const std::string& utf8) {
  const std::size_t lineEnd = utf8.find('\n');
  const std::string body = lineEnd == std::string::npos ? std::string() : utf8.substr(lineEnd + 1);
  return {std::move(name), encoding::TitleToEngine(utf8), encoding::BodyToEngine(body)};
}

}  // namespace

std::vector<Document> BuiltinDocuments() {
  std::vector<Document> out;
  const std::pair<const char*, const samples::Article*> articles[] = {
      {"default", &samples::DefaultArticle()},
      {"sample2", &samples::SampleTwo()},
      {"sample3", &samples::SampleThree()},
  };
  for (const auto& [name, article] : articles) {
    out.push_back({name, encoding::TitleToEngine(article->headline),
                   encoding::BodyToEngine(article->body)});
  }
  return out;
}

std::string CorpusDirectory() {
  const char* dir = std::getenv("SUMVELO_CORPUS");
  return dir != nullptr && *dir != '\0' ? dir : SUMVELO_CORPUS_DIR;
}

bool HaveCorpus() {
  std::error_code error;
  // The error_code overload reports a failure as false instead of throwing.
  return std::filesystem::is_directory(CorpusDirectory(), error);
}

Document CorpusDocument(const std::string& relativePath) {
  return FromUtf8(relativePath, ReadFile(CorpusDirectory() + "/" + relativePath));
}

Document LongDocument(const std::string& language, std::size_t bytes) {
  const char* const zh[] = {"long/zh_hongloumeng.txt", "long/zh_xiyouji.txt"};
  const char* const en[] = {"long/en_moby_dick.txt", "long/en_tinyshakespeare.txt"};
  // Any language other than exactly "en" takes the Chinese texts.
  const auto& files = language == "en" ? en : zh;
  std::vector<ByteText> sources;
  for (const char* f : files) sources.push_back(encoding::BodyToEngine(ReadFile(CorpusDirectory() + "/" + f)));
  Document doc;
  // bytes >> 10 gives whole kibibytes: 1048576 gives "zh-1024k", 100000 gives "zh-97k".
  doc.name = language + "-" + std::to_string(bytes >> 10) + "k";
  doc.title = encoding::TitleToEngine(ReadFile(CorpusDirectory() + "/" + files[0]));
  doc.body.reserve(bytes);
  for (bool full = false; !full;) {
    for (const ByteText& source : sources) {
      // Whole lines ending in CR LF are copied, and the last line is taken to the source's end;
      // the first line that would pass `bytes` stops every loop.
      for (std::size_t at = 0; at < source.size();) {
        std::size_t end = source.find("\r\n", at);
        end = end == ByteText::npos ? source.size() : end + 2;
        if (doc.body.size() + (end - at) > bytes) {
          full = true;
          break;
        }
        doc.body.append(source, at, end - at);
        at = end;
      }
      if (full) break;
    }
  }
  return doc;
}

std::size_t ParseSize(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The text after the number must be exactly k, K, m, M or nothing, so "10kb" and "abc" give 0,
  // while "1.5m" gives 1572864.
  std::string unit(end);
  double scale = 1;
  if (unit == "k" || unit == "K") {
    scale = 1024;
  } else if (unit == "m" || unit == "M") {
    scale = 1024.0 * 1024;
  } else if (!unit.empty()) {
    return 0;
  }
  return value > 0 ? static_cast<std::size_t>(value * scale) : 0;
}

void ResetPeakMemory() {
  malloc_trim(0);  // hand freed memory back first, so that it does not count
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    // Writing 5 resets VmHWM to the current resident size.
    std::fputs("5", f);
    std::fclose(f);
  }
}

std::size_t PeakMemoryBytes() {
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    std::size_t kb = 0;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "VmHWM: %zu kB", &kb) == 1) break;
    }
    std::fclose(f);
    if (kb > 0) return kb * 1024;
  }
  // ru_maxrss is in kB on Linux and covers the whole process lifetime.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

std::size_t CurrentMemoryBytes() {
  std::size_t kb = 0;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "VmRSS: %zu kB", &kb) == 1) break;
    }
    std::fclose(f);
  }
  // Returns 0 when no VmRSS line is found.
  return kb * 1024;
}

}  // namespace sumvelo::bench
