// Where the tests find the corpus of real texts, and what a test does when it is not there.
// The build names the folder (the CMake cache variable SUMVELO_CORPUS_DIR, by default
// ../shared/corpus beside the source tree); the environment variable SUMVELO_CORPUS, when set and
// not empty, names another one when the tests run.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sumvelo::test {

// CorpusDir returns $SUMVELO_CORPUS when it is set and not empty, else the folder the build was
// configured with. It may not exist.
inline std::filesystem::path CorpusDir() {
  const char* fromEnvironment = std::getenv("SUMVELO_CORPUS");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return SUMVELO_CORPUS_DIR;
}

// CorpusMissing returns "" when CorpusDir() is a folder, else why the corpus cannot be used.
inline std::string CorpusMissing() {
  const std::filesystem::path dir = CorpusDir();
  std::error_code error;
  if (std::filesystem::is_directory(dir, error)) return "";
  return "no corpus at " + dir.string() +
         " (set SUMVELO_CORPUS to its folder, or configure with -DSUMVELO_CORPUS_DIR=...)";
}

// CorpusRequired returns whether a missing corpus is a failure rather than a reason to skip:
// when the environment has CI=true, so that a CI run never skips the corpus tests silently.
inline bool CorpusRequired() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// CorpusTexts lists the texts of one corpus folder (its .txt files but README.txt) in name
// order; none when the folder is missing.
inline std::vector<std::filesystem::path> CorpusTexts(const char* folder) {
  std::vector<std::filesystem::path> out;
  const std::filesystem::path dir = CorpusDir() / folder;
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".txt" && entry.path().filename() != "README.txt") {
      out.push_back(entry.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ReadCorpusFile returns a file's bytes as they are (the empty text for a file that cannot be read).
inline std::string ReadCorpusFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sumvelo::test

// SUMVELO_NEED_CORPUS, at the start of a test body or of SetUp, ends the test as skipped, with
// the reason, when the corpus is missing, or as failed when CorpusRequired().
#define SUMVELO_NEED_CORPUS()                                                   \
  do {                                                                          \
    const std::string sumvelo_corpus_missing = ::sumvelo::test::CorpusMissing(); \
    if (!sumvelo_corpus_missing.empty()) {                                      \
      if (::sumvelo::test::CorpusRequired()) {                                  \
        FAIL() << sumvelo_corpus_missing << "; CI=true requires the corpus";    \
      }                                                                         \
      GTEST_SKIP() << sumvelo_corpus_missing;                                   \
    }                                                                           \
  } while (false)
