#include "cli/read_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "encoding/byte_limit.h"

namespace sumvelo::cli {
namespace {

[[noreturn]] void TooLarge(const std::string& name, std::size_t maxBytes) {
  throw InputError(name + " is larger than the limit of " + encoding::ByteLimitText(maxBytes));
}

// ReadAll reads to the end, or throws once more than `maxBytes` bytes have come. `expected` is
// the size the file had (0 when unknown): the bytes are read into a buffer of that size, with
// room for one more to see the end, so that a regular file is held once and never regrown.
std::string ReadAll(std::FILE* file, const std::string& name, std::size_t maxBytes,
                    std::size_t expected = 0) {
  std::string bytes;
  if (expected > 0) {
    bytes.resize(expected + 1);
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
    bytes.resize(n);
    if (n <= expected) {
      if (std::ferror(file)) throw InputError("cannot read " + name + ": " + std::strerror(errno));
      return bytes;
    }
    if (n > maxBytes) TooLarge(name, maxBytes);
  }
  char buffer[65536];
  for (;;) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
    if (n > maxBytes - bytes.size()) TooLarge(name, maxBytes);
    bytes.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file)) {
    throw InputError("cannot read " + name + ": " + std::strerror(errno));
  }
  return bytes;
}

}  // namespace

Source ReadSource(const std::string& path, std::size_t maxBytes) {
  if (path == "-") {
    return {ReadAll(stdin, "standard input", maxBytes), "standard input"};
  }
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) throw InputError("cannot read " + path + ": " + std::strerror(errno));
  struct stat info {};
  std::size_t expected = 0;
  if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
      TooLarge(path + " (" + std::to_string(info.st_size) + " bytes)", maxBytes);
    }
    expected = static_cast<std::size_t>(info.st_size);
  }
  return {ReadAll(file.get(), path, maxBytes, expected), path};
}

}  // namespace sumvelo::cli
