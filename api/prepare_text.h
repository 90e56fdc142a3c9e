// Checking a document's title and body bytes and making them engine bytes: the one place where
// text from outside (a library caller, a file, a JSON line) is refused or let in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/detect_encoding.h"
#include "sumvelo/sumvelo.h"
#include "text/byte_text.h"

namespace sumvelo::api {

using encoding::TextEncoding;

// How title and body bytes are encoded: told from the bytes (Auto, the default; see
// encoding::DetectEncoding), UTF-8, or GB18030/GBK.
enum class InputEncoding { Auto, Utf8, Gb18030 };

// Source is text as it was read, with the name messages give its origin: a file name,
// "standard input", "--title", "line 12", or nothing. It only looks at both.
struct Source {
  std::string_view bytes;
  std::string_view name;
};

// PrepareBody checks a body and makes it engine bytes (see encoding/gb18030.h: byte-order mark
// dropped, line breaks CR LF). It throws InputError for a NUL byte (with its offset), for bytes
// that are not valid in `encoding` (with the offset of the first bad byte; for UTF-8 the message
// suggests --encoding gbk), and, with Auto, for bytes that are neither UTF-8 nor GB18030 (with
// both offsets) or UTF-16 that does not decode. Messages begin "body (NAME) ", or "body " when
// the source has no name. The empty text is a valid body. With `chosen`, it stores the
// encoding the bytes were read in.
ByteText PrepareBody(const Source& body, InputEncoding encoding, TextEncoding* chosen = nullptr);

// PrepareTitle does the same checks on the whole title text ("title (NAME) ..." in messages)
// and keeps its first line only.
ByteText PrepareTitle(const Source& title, InputEncoding encoding, TextEncoding* chosen = nullptr);

// LimitIndex returns the length drop-down item of a summary limit (200, 300, 400, 500 give
// 0..3), or nothing for any other number.
std::optional<int> LimitIndex(int limit);

}  // namespace sumvelo::api
