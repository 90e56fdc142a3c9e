// Reading a body or title file, or standard input, within the size limit.
#pragma once

#include <cstddef>
#include <string>

#include "sumvelo/sumvelo.h"

namespace sumvelo::cli {

// Source is text as it was read, with the name messages use for it: a file name, "standard
// input" or "--title".
struct Source {
  std::string bytes;
  std::string name;
};

// ReadSource reads a whole file, or standard input when `path` is "-". A file that cannot be
// opened or read throws InputError "cannot read PATH: REASON". A source of more than `maxBytes`
// bytes throws InputError naming the limit ("PATH (N bytes) is larger than the limit of
// 1000 bytes", "standard input is larger than ..."): a regular file is measured before
// anything is read, standard input and other streams are read no further than one byte past
// the limit.
Source ReadSource(const std::string& path, std::size_t maxBytes = kMaxBodyBytes);

}  // namespace sumvelo::cli
