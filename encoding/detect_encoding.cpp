/*
 * Names the text encodings, picks one for a byte string, and converts UTF-16 to UTF-8.
 * DetectEncoding looks at MarkedEncoding first and falls back on the UTF-8 and GB18030 validity
 * scans. Utf16ToUtf8 builds its output through AppendUtf8.
 */
#include "encoding/detect_encoding.h"

#include "encoding/gb18030.h"
#include "encoding/utf8_sequence.h"

namespace sumvelo::encoding {
std::string_view EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8WithBom: return "UTF-8 with byte-order mark";
    case TextEncoding::Utf16Le: return "UTF-16 LE";
    case TextEncoding::Utf16Be: return "UTF-16 BE";
    case TextEncoding::Gb18030: break;
  }
  return "GBK/GB18030";
}

std::optional<TextEncoding> MarkedEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return TextEncoding::Utf8WithBom;
  if (bytes.starts_with("\xFF\xFE")) return TextEncoding::Utf16Le;
  if (bytes.starts_with("\xFE\xFF")) return TextEncoding::Utf16Be;
  if (bytes.starts_with("\x84\x31\x95\x33")) return TextEncoding::Gb18030;
  return std::nullopt;
}

Detection DetectEncoding(std::string_view bytes) {
  Detection d;
  // A mark decides alone; otherwise UTF-8 is tried before GB18030, so bytes that are well formed
  // in both count as UTF-8.
  if (auto marked = MarkedEncoding(bytes)) {
    d.encoding = marked;
  } else if (auto badUtf8 = FindInvalidUtf8(bytes); !badUtf8) {
    d.encoding = TextEncoding::Utf8;
  } else if (auto badGb = FindInvalidGb18030(bytes); !badGb) {
    d.encoding = TextEncoding::Gb18030;
  } else {
    d.utf8Error = *badUtf8;
    d.gb18030Error = *badGb;
  }
  return d;
}

std::optional<Utf16Error> Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& utf8) {
  utf8.clear();
  // Each unit gives at most three UTF-8 bytes and a surrogate pair gives four, so 1.5 times the
  // input size is enough.
  utf8.reserve(bytes.size() + bytes.size() / 2);
  auto unit = [&](std::size_t at) -> char32_t {
    const auto b0 = static_cast<unsigned char>(bytes[at]);
    const auto b1 = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (char32_t{b0} << 8 | b1) : (char32_t{b1} << 8 | b0);
  };
  // Checked before the loop, so on an odd count utf8 stays empty and the offset is that of the
  // last byte.
  if (bytes.size() % 2 != 0) return Utf16Error{bytes.size() - 1, "an odd number of bytes"};
  for (std::size_t i = 2; i < bytes.size(); i += 2) {  // 0..1 is the byte-order mark
    char32_t c = unit(i);
    if (c == 0) return Utf16Error{i, "a NUL character"};
    if (c >= 0xDC00 && c <= 0xDFFF) return Utf16Error{i, "an unpaired surrogate"};
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A missing or short following unit reads as 0, which fails the range test and reports the
      // high surrogate as unpaired.
      const char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
      if (low < 0xDC00 || low > 0xDFFF) return Utf16Error{i, "an unpaired surrogate"};
      // Example: D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      // Together with the loop's own step this passes over both units of the pair.
      i += 2;
    }
    AppendUtf8(c, utf8);
  }
  return std::nullopt;
}

}  // namespace sumvelo::encoding
