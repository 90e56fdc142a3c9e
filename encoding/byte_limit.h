// How size limits read in messages.
#pragma once

#include <cstddef>
#include <string>

namespace sumvelo::encoding {

// ByteLimitText shows a byte limit in messages: "67108864 bytes (64 MiB)", "1000 bytes" (the
// MiB only for a whole number of them).
inline std::string ByteLimitText(std::size_t maxBytes) {
  std::string text = std::to_string(maxBytes) + " bytes";
  if (maxBytes >= (std::size_t{1} << 20) && maxBytes % (std::size_t{1} << 20) == 0) {
    text += " (" + std::to_string(maxBytes >> 20) + " MiB)";
  }
  return text;
}

}  // namespace sumvelo::encoding
