#include "keywords/element_codes.h"

#include "text/primitives.h"

namespace sumvelo {

std::vector<Code> ElementCodes(ByteView text) {
  std::vector<Code> codes;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    i += (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  codes.reserve(count);
  for (std::size_t i = 0; i < text.size();) {
    const auto first = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(first) && i + 1 < text.size()) {
      codes.push_back(static_cast<Code>(first << 8 | static_cast<unsigned char>(text[i + 1])));
      i += 2;
    } else {
      codes.push_back(first);
      i += 1;
    }
  }
  return codes;
}

}  // namespace sumvelo
