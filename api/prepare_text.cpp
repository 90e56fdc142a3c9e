#include "api/prepare_text.h"

#include "run/sentence_spans.h"

#include "encoding/gb18030.h"

namespace sumvelo::api {
namespace {

using encoding::Detection;
using encoding::EncodingName;

constexpr std::string_view kGb18030Mark = "\x84\x31\x95\x33";  // GB18030's byte-order mark

// Where names the text in messages: "body (news.txt)", or "body" for a source without a name.
std::string Where(const Source& source, std::string_view what) {
  std::string where(what);
  if (!source.name.empty()) where += " (" + std::string(source.name) + ")";
  return where;
}

// CheckText throws InputError for a NUL byte or for bytes that are not valid in `encoding`.
void CheckText(const Source& source, std::string_view what, InputEncoding encoding) {
  const std::string where = Where(source, what);
  if (std::size_t nul = source.bytes.find('\0'); nul != std::string_view::npos) {
    throw InputError(where + " has a NUL byte at offset " + std::to_string(nul));
  }
  if (encoding == InputEncoding::Utf8) {
    if (auto bad = encoding::FindInvalidUtf8(source.bytes)) {
      throw InputError(where + " is not valid UTF-8 at byte offset " + std::to_string(*bad) +
                       "; if it is GBK text, use --encoding gbk");
    }
  } else {
    if (auto bad = encoding::FindInvalidGb18030(source.bytes)) {
      throw InputError(where + " is not valid GBK/GB18030 at byte offset " +
                       std::to_string(*bad));
    }
  }
}

// NulHint is appended to the message for a NUL byte in a text whose encoding was to be told
// from its bytes, when the bytes would read as UTF-16 (either byte order) without a NUL
// character: UTF-16 without a byte-order mark looks like that.
std::string NulHint(std::string_view bytes) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return "";
  const std::string marked = "\xFF\xFE" + std::string(bytes);  // Utf16ToUtf8 skips a mark
  std::string ignored;
  for (bool bigEndian : {false, true}) {
    if (!encoding::Utf16ToUtf8(marked, bigEndian, ignored)) {
      return " (if it is UTF-16, it needs a byte-order mark)";
    }
  }
  return "";
}

// Resolve returns the encoding to read `source` in, detecting it for Auto; for UTF-16 it leaves
// the text converted to UTF-8 in `utf8`. It throws InputError for text that no encoding reads.
// `checked` tells whether detection has already read the whole text as that encoding and found
// no NUL byte in it (no byte-order mark decided it), so that CheckText has nothing to find.
TextEncoding Resolve(const Source& source, std::string_view what, InputEncoding encoding,
                     std::string& utf8, bool& checked) {
  checked = false;
  if (encoding == InputEncoding::Utf8) return TextEncoding::Utf8;
  if (encoding == InputEncoding::Gb18030) return TextEncoding::Gb18030;
  const std::string where = Where(source, what);
  const Detection d = encoding::DetectEncoding(source.bytes);
  if (d.encoding == TextEncoding::Utf16Le || d.encoding == TextEncoding::Utf16Be) {
    const bool bigEndian = *d.encoding == TextEncoding::Utf16Be;
    if (auto bad = encoding::Utf16ToUtf8(source.bytes, bigEndian, utf8)) {
      throw InputError(where + " is not valid " + std::string(EncodingName(*d.encoding)) + ": " +
                       bad->what + " at byte offset " + std::to_string(bad->offset));
    }
    return *d.encoding;
  }
  if (std::size_t nul = source.bytes.find('\0'); nul != std::string_view::npos) {
    throw InputError(where + " has a NUL byte at offset " + std::to_string(nul) +
                     NulHint(source.bytes));
  }
  if (!d.encoding) {
    throw InputError(where + " is neither UTF-8 (invalid at byte offset " +
                     std::to_string(d.utf8Error) + ") nor GBK/GB18030 (invalid at byte offset " +
                     std::to_string(d.gb18030Error) + ")");
  }
  checked = *d.encoding == TextEncoding::Utf8 ||
            (*d.encoding == TextEncoding::Gb18030 && !source.bytes.starts_with(kGb18030Mark));
  return *d.encoding;
}

// Utf8Body is PrepareBody's way for the usual body: one read as UTF-8, or told from its bytes
// and starting with no byte-order mark, that holds no NUL byte. It checks and converts the bytes
// in one go when they are well-formed UTF-8 and returns nothing, having thrown nothing, for any
// other body, which Prepare then reads the long way: there the detection and the checks give the
// encoding and the messages.
std::optional<ByteText> Utf8Body(const Source& source, InputEncoding encoding,
                                 TextEncoding* chosen, std::string* lineBreaks) {
  const bool utf8 = encoding == InputEncoding::Utf8 ||
                    (encoding == InputEncoding::Auto && !encoding::MarkedEncoding(source.bytes));
  if (!utf8 || source.bytes.find('\0') != std::string_view::npos) return std::nullopt;
  std::optional<ByteText> engine = encoding::Utf8BodyToEngine(source.bytes);
  if (!engine) return std::nullopt;
  if (chosen) *chosen = TextEncoding::Utf8;
  if (lineBreaks) *lineBreaks = LineBreaks(source.bytes);
  return engine;
}

// Prepare reads `source` as body or title text in the engine's bytes.
ByteText Prepare(const Source& source, std::string_view what, InputEncoding encoding,
                 TextEncoding* chosen, bool title, std::string* lineBreaks = nullptr) {
  if (!title) {
    if (std::optional<ByteText> engine = Utf8Body(source, encoding, chosen, lineBreaks)) {
      return *std::move(engine);
    }
  }
  std::string utf16Text;
  bool checked = false;
  const TextEncoding resolved = Resolve(source, what, encoding, utf16Text, checked);
  if (chosen) *chosen = resolved;
  if (lineBreaks) {
    const bool utf16 = resolved == TextEncoding::Utf16Le || resolved == TextEncoding::Utf16Be;
    *lineBreaks = LineBreaks(utf16 ? std::string_view(utf16Text) : source.bytes);
  }
  switch (resolved) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      return title ? encoding::TitleToEngine(utf16Text) : encoding::BodyToEngine(utf16Text);
    case TextEncoding::Gb18030:
      if (!checked) CheckText(source, what, InputEncoding::Gb18030);
      return title ? encoding::TitleFromGb18030(source.bytes)
                   : encoding::BodyFromGb18030(source.bytes);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
      break;
  }
  if (!checked) CheckText(source, what, InputEncoding::Utf8);
  return title ? encoding::TitleToEngine(source.bytes) : encoding::BodyToEngine(source.bytes);
}

}  // namespace

ByteText PrepareBody(const Source& body, InputEncoding encoding, TextEncoding* chosen,
                     std::string* lineBreaks) {
  return Prepare(body, "body", encoding, chosen, false, lineBreaks);
}

std::string BodyAsGiven(const Source& body, InputEncoding encoding) {
  std::string utf16Text;
  bool checked = false;
  switch (Resolve(body, "body", encoding, utf16Text, checked)) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      return utf16Text;
    case TextEncoding::Gb18030: {
      if (!checked) CheckText(body, "body", InputEncoding::Gb18030);
      std::string_view bytes = body.bytes;
      if (bytes.starts_with(kGb18030Mark)) bytes.remove_prefix(4);
      return encoding::Gb18030ToUtf8(bytes);
    }
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
      break;
  }
  if (!checked) CheckText(body, "body", InputEncoding::Utf8);
  std::string_view bytes = body.bytes;
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes);
}

ByteText PrepareTitle(const Source& title, InputEncoding encoding, TextEncoding* chosen) {
  return Prepare(title, "title", encoding, chosen, true);
}

std::optional<int> LimitIndex(int limit) {
  switch (limit) {
    case 200: return 0;
    case 300: return 1;
    case 400: return 2;
    case 500: return 3;
    default: return std::nullopt;
  }
}

}  // namespace sumvelo::api
