#include "encoding/gb18030.h"

#include "encoding/utf8_sequence.h"
#include "text/byte_scan.h"
#include "text/gbk_literal.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace sumvelo::encoding {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kGb18030Bom = "\x84\x31\x95\x33";  // U+FEFF
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";
constexpr std::string_view kGb18030Replacement = "\x84\x31\xA4\x37";  // U+FFFD

// One iconv descriptor per thread and direction: a descriptor holds conversion state, so it must
// never be shared between threads, and opening one per call would cost more than most texts.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "sumvelo: iconv cannot convert from %s to %s: %s\n", from, to,
                   std::strerror(errno));
      std::abort();
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  iconv_t Reset() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  iconv_t cd_;
};

Converter& ToGb18030() {
  thread_local Converter c("GB18030", "UTF-8");
  return c;
}

Converter& FromGb18030() {
  thread_local Converter c("UTF-8", "GB18030");
  return c;
}

// What a conversion stopped at: the offset of the offending input byte, and whether the input
// ended inside a character (EINVAL) rather than holding an invalid one (EILSEQ).
struct ConversionStop {
  std::size_t offset;
  bool incomplete;
};

// ConvertUntilError appends to `out` the conversion of `in` from `from` on, and returns where it
// stopped on a byte iconv refuses, or nothing when it converted everything.
std::optional<ConversionStop> ConvertUntilError(iconv_t cd, std::string_view in, std::size_t from,
                                                std::string& out) {
  char buffer[4096];
  char* inPtr = const_cast<char*>(in.data()) + from;
  std::size_t inLeft = in.size() - from;
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    int error = errno;
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (error == E2BIG) continue;
    return ConversionStop{static_cast<std::size_t>(inPtr - in.data()), error == EINVAL};
  }
  return std::nullopt;
}

// GB18030 structure: a byte 81..FE opens a character; the second byte is 40..7E or 80..FE for a
// two-byte one, or 30..39 followed by 81..FE and 30..39 for a four-byte one.
bool IsGbLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsGbDigit(unsigned char b) { return b >= 0x30 && b <= 0x39; }

// IsGb18030Prefix is true when `rest` is a proper beginning of a well-formed GB18030 character,
// that is, when more bytes could still complete it.
bool IsGb18030Prefix(std::string_view rest) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
  if (rest.empty() || rest.size() > 3 || !IsGbLead(at(0))) return false;
  if (rest.size() >= 2 && !IsGbDigit(at(1))) return false;
  if (rest.size() >= 3 && !IsGbLead(at(2))) return false;
  return true;
}

// DecodeGb18030 converts GB18030 to UTF-8. A byte that starts no character becomes U+FFFD and
// decoding resumes at the byte after it; a character cut off by the end of the text becomes one
// U+FFFD. With `firstError`, it stops at the first such byte instead and reports its offset.
std::string DecodeGb18030(std::string_view gb, std::optional<std::size_t>* firstError) {
  std::string out;
  out.reserve(gb.size() + gb.size() / 2);
  iconv_t cd = FromGb18030().Reset();
  std::size_t from = 0;
  while (from < gb.size()) {
    std::optional<ConversionStop> stop = ConvertUntilError(cd, gb, from, out);
    if (!stop) break;
    if (firstError) {
      *firstError = stop->offset;
      return out;
    }
    out += kUtf8Replacement;
    std::string_view rest = gb.substr(stop->offset);
    from = stop->incomplete && IsGb18030Prefix(rest) ? gb.size() : stop->offset + 1;
    cd = FromGb18030().Reset();
  }
  return out;
}

// Utf8SequenceAt looks at the UTF-8 sequence starting at `i`. It returns its length when it is
// well formed; otherwise `valid` is false and the length is that of the ill-formed part (the
// bytes that could still have begun a well-formed sequence, at least one).
struct Utf8Sequence {
  std::size_t length;
  bool valid;
};

Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = b(i);
  if (lead < 0x80) return {1, true};
  std::size_t need;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong three-byte forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong four-byte forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false};  // a continuation byte, C0, C1 or F5..FF
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (i + k >= text.size()) return {k, false};
    unsigned char c = b(i + k);
    bool ok = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
    if (!ok) return {k, false};
  }
  return {need, true};
}

// NormalizeLineBreaks turns every LF, CR LF and lone CR into CR LF. Both encodings it serves keep
// CR and LF out of their multi-byte characters, so the bytes can be rewritten directly.
// The bytes between breaks are copied a stretch at a time; the next CR and the next LF are each
// looked for (memchr) only once the one found before is passed.
std::string NormalizeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t copied = 0;  // bytes of text already in `out`
  std::size_t cr = text.find('\r');
  std::size_t lf = text.find('\n');
  for (std::size_t i; (i = std::min(cr, lf)) != std::string_view::npos;) {
    out.append(text.data() + copied, i - copied);
    out += "\r\n";
    if (i == cr && i + 1 == lf) ++i;
    copied = i + 1;
    if (cr < copied) cr = text.find('\r', copied);
    if (lf < copied) lf = text.find('\n', copied);
  }
  out.append(text.data() + copied, text.size() - copied);
  return out;
}

// IsAscii is true when every byte of `text` is below 0x80. Such text is the same bytes in UTF-8
// and in GB18030, so it is copied as it is: a short English run then never loads iconv's
// GB18030 module.
bool IsAscii(std::string_view text) { return FirstNonAscii(text) == text.size(); }

// DecodeOwnCharacters decodes `gb` when every byte of 0x80 or more in it begins a two-byte
// character of the program's own literal table (text/gbk_literal.h: the labels, punctuation and
// captions the engine writes, each checked against the converter by tests), and returns
// nothing at the first character of any other kind. Output of English text then holds nothing
// else, and is written without loading iconv's GB18030 module.
std::optional<std::string> DecodeOwnCharacters(std::string_view gb) {
  const auto* p = reinterpret_cast<const unsigned char*>(gb.data());
  const std::size_t n = gb.size();
  auto codePointAt = [&](std::size_t i) -> char32_t {
    return i + 1 < n ? GbkLiteralCodePoint(p[i], p[i + 1]) : 0;
  };
  // Looked over first, so that Chinese text, which fails at once, costs no allocation.
  for (std::size_t i = 0; i < n; i += p[i] < 0x80 ? 1 : 2) {
    if (p[i] >= 0x80 && codePointAt(i) == 0) return std::nullopt;
  }
  std::string out;
  out.reserve(n + n / 2);
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      out += static_cast<char>(p[i++]);
      continue;
    }
    AppendUtf8(codePointAt(i), out);
    i += 2;
  }
  return out;
}

std::string_view FirstLine(std::string_view text) {
  return text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
}

std::string_view DropPrefix(std::string_view text, std::string_view prefix) {
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return text;
}

// ConvertWithIconv converts the longest well-formed stretches with iconv, one after the
// other, and puts U+FFFD in place of each ill-formed part and of each character iconv has no
// form for.
std::string ConvertWithIconv(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  iconv_t cd = ToGb18030().Reset();
  std::size_t i = 0;
  while (i < utf8.size()) {
    // Convert the longest well-formed stretch in one go.
    std::size_t end = i;
    while (end < utf8.size()) {
      Utf8Sequence s = Utf8SequenceAt(utf8, end);
      if (!s.valid) break;
      end += s.length;
    }
    std::string_view stretch = utf8.substr(0, end);
    std::size_t from = i;
    while (from < end) {
      std::optional<ConversionStop> stop = ConvertUntilError(cd, stretch, from, out);
      if (!stop) break;
      // A well-formed character the converter has no form for: replace that one character.
      out += kGb18030Replacement;
      from = stop->offset + Utf8SequenceAt(stretch, stop->offset).length;
      cd = ToGb18030().Reset();
    }
    if (end >= utf8.size()) break;
    out += kGb18030Replacement;
    i = end + Utf8SequenceAt(utf8, end).length;
  }
  return out;
}

// CacheBlock holds what a cache knows of 256 neighbouring characters: the converted bytes and
// their count (0 while not yet asked).
struct CacheBlock {
  std::uint32_t entries[256] = {};
  std::uint8_t lengths[256] = {};
};

// CacheBlocks is a cache's 256 blocks, each made when a character of it is first met: a text
// of a few scripts touches a few blocks (some 1.3 KB each) instead of all 64 Ki characters.
class CacheBlocks {
 public:
  // For returns block `high` (0..255), made empty on first use.
  CacheBlock& For(unsigned high) {
    std::unique_ptr<CacheBlock>& block = blocks_[high];
    if (!block) block = std::make_unique<CacheBlock>();
    return *block;
  }

  // Find returns block `high` (0..255), or null while it has not been made.
  const CacheBlock* Find(unsigned high) const { return blocks_[high].get(); }

 private:
  std::unique_ptr<CacheBlock> blocks_[256];
};

// The GB18030 bytes of the code points of the Basic Multilingual Plane, each asked of iconv the
// first time a thread meets it and kept for the thread's later texts. Looking a character up is
// many times quicker than iconv's converter, which costs some 30 ns a character; asking for one
// character costs about ten times that, so a text of a few thousand distinct characters pays for
// them once it is long, and a batch once it has run for a while.
class BmpCache {
 public:
  // ForThisThread returns the calling thread's cache, made on first use.
  static BmpCache& ForThisThread() {
    thread_local std::unique_ptr<BmpCache> cache = std::make_unique<BmpCache>();
    return *cache;
  }

  // Lookup gives the byte count of code point cp (0x80..0xFFFF, not a surrogate), 2 or 4, with
  // the bytes in `bytes`; or 0 when iconv has no form for it.
  int Lookup(std::uint32_t cp, char (&bytes)[4]) {
    CacheBlock& block = blocks_.For(cp >> 8);
    const unsigned at = cp & 0xFF;
    if (block.lengths[at] == kUnknown) Ask(cp, block, at);
    std::memcpy(bytes, &block.entries[at], 4);
    return block.lengths[at] == kNoForm ? 0 : block.lengths[at];
  }

  // Known gives the byte count of code point cp (0x80..0xFFFF, not a surrogate), 2 or 4, with
  // the bytes (four written, the count of them used) in `to`, when the cache has already asked
  // iconv for it and iconv had a form; otherwise 0, and nothing is written.
  unsigned Known(std::uint32_t cp, char* to) const {
    const CacheBlock* block = blocks_.Find(cp >> 8);
    if (block == nullptr) return 0;
    const unsigned at = cp & 0xFF;
    const unsigned length = block->lengths[at];
    if (length == kUnknown || length == kNoForm) return 0;
    std::memcpy(to, &block->entries[at], 4);
    return length;
  }

 private:
  static constexpr std::uint8_t kUnknown = 0, kNoForm = 1;

  void Ask(std::uint32_t cp, CacheBlock& block, unsigned at) {
    std::string in;
    AppendUtf8(cp, in);
    std::size_t inLeft = in.size();
    char out[8];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    iconv_t cd = ToGb18030().Reset();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    const auto length = static_cast<std::size_t>(outPtr - out);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0 || (length != 2 && length != 4)) {
      block.lengths[at] = kNoForm;
      return;
    }
    std::memcpy(&block.entries[at], out, length);
    block.lengths[at] = static_cast<std::uint8_t>(length);
  }

  CacheBlocks blocks_;
};

// The UTF-8 form of every two-byte GB18030 character, asked of iconv the first time a thread
// meets it, as BmpCache does the other way.
class TwoByteCache {
 public:
  static TwoByteCache& ForThisThread() {
    thread_local std::unique_ptr<TwoByteCache> cache = std::make_unique<TwoByteCache>();
    return *cache;
  }

  // Lookup gives the UTF-8 length (1 to 4) of the two-byte character lead, trail, with the
  // bytes in `bytes`; or 0 when iconv does not decode it alone.
  int Lookup(unsigned char lead, unsigned char trail, char (&bytes)[4]) {
    CacheBlock& block = blocks_.For(lead);
    if (block.lengths[trail] == kUnknown) Ask(lead, trail, block);
    std::memcpy(bytes, &block.entries[trail], 4);
    return block.lengths[trail] == kNoForm ? 0 : block.lengths[trail];
  }

 private:
  static constexpr std::uint8_t kUnknown = 0, kNoForm = 5;

  void Ask(unsigned char lead, unsigned char trail, CacheBlock& block) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 2, outLeft = sizeof out;
    iconv_t cd = FromGb18030().Reset();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    const auto length = static_cast<std::size_t>(outPtr - out);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0 || length == 0 || length > 4) {
      block.lengths[trail] = kNoForm;
      return;
    }
    std::memcpy(&block.entries[trail], out, length);
    block.lengths[trail] = static_cast<std::uint8_t>(length);
  }

  CacheBlocks blocks_;
};

// DecodeWithCache decodes as DecodeGb18030 does without `firstError`: ASCII as it is and
// two-byte characters through the cache, up to the first character of any other kind (four
// bytes, or bytes that do not decode), from which DecodeGb18030 takes the rest. Nothing before
// that point can change how iconv reads the rest: every character before it was whole.
std::string DecodeWithCache(std::string_view gb) {
  TwoByteCache* cache = nullptr;
  std::string out;
  out.resize(gb.size() + gb.size() / 2 + 8);
  char* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(gb.data());
  const std::size_t n = gb.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
      ++i;
      continue;
    }
    if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
      const unsigned char t = p[i + 1];
      if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) {
        if (cache == nullptr) cache = &TwoByteCache::ForThisThread();
        char bytes[4];
        const int length = cache->Lookup(b, t, bytes);
        if (length > 0) {
          std::memcpy(o, bytes, 4);
          o += length;
          i += 2;
          continue;
        }
      }
    }
    break;  // not ASCII nor a two-byte character that decodes alone
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  if (i < n) out += DecodeGb18030(gb.substr(i), nullptr);
  return out;
}

// Bytes converted so far by this thread; the cache pays from this many on.
thread_local std::size_t convertedBytes = 0;
constexpr std::size_t kCacheWorthBytes = 64 * 1024;

// Appends the conversion of one well-formed four-byte sequence (outside the cache) through iconv.
void ConvertOneWithIconv(std::string_view sequence, std::string& out) {
  iconv_t cd = ToGb18030().Reset();
  if (ConvertUntilError(cd, sequence, 0, out)) out += kGb18030Replacement;
}

// ConvertUtf8Into converts UTF-8 to GB18030 as ConvertWithIconv does, in one pass that writes
// straight into `out`; with `lineBreaks`, every LF, CR LF and lone CR becomes CR LF on the
// way. With the cache, each character is looked up; without, the text goes through iconv whole.
// With `strict`, it returns false, `out` left unspecified, at the first byte that does not belong
// to a well-formed sequence; otherwise it returns true.
bool ConvertUtf8Into(std::string_view utf8, bool lineBreaks, bool useCache, bool strict,
                     std::string& out) {
  const std::size_t firstNonAscii = FirstNonAscii(utf8);
  if (firstNonAscii == utf8.size()) {
    out = lineBreaks ? NormalizeLineBreaks(utf8) : std::string(utf8);
    return true;
  }
  // Text in another encoding mostly fails at once: before any room is made for the result.
  if (strict && Utf8SequenceLength(utf8, firstNonAscii) == 0) return false;
  if (!useCache) {
    if (strict && FindInvalidUtf8(utf8)) return false;
    out = lineBreaks ? ConvertWithIconv(NormalizeLineBreaks(utf8)) : ConvertWithIconv(utf8);
    return true;
  }
  BmpCache* cache = nullptr;  // fetched at the first character that is not ASCII
  out.clear();
  std::size_t capacity = utf8.size() + utf8.size() / 8 + 16;
  out.resize(capacity);
  char* o = out.data();
  char* limit = o + capacity - 8;  // room for the longest write of one step
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    if (o > limit) {
      const std::size_t done = static_cast<std::size_t>(o - out.data());
      capacity *= 2;
      out.resize(capacity);
      o = out.data() + done;
      limit = out.data() + capacity - 8;
    }
    const unsigned char b = p[i];
    if (b < 0x80) {
      if (lineBreaks && (b == '\r' || b == '\n')) {
        *o++ = '\r';
        *o++ = '\n';
        i += b == '\r' && i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
      } else {
        *o++ = static_cast<char>(b);
        ++i;
      }
      continue;
    }
    if (cache == nullptr) cache = &BmpCache::ForThisThread();
    // Most of Chinese text: three-byte characters whose lead byte puts no bound on the second
    // byte (E1..EC, EE, EF), the cache knowing their bytes. The others take the general step.
    const std::size_t from = i;
    // As many characters as the input holds and the room left takes (o <= limit here).
    for (std::size_t steps = std::min((n - i) / 3, static_cast<std::size_t>(limit - o) / 4 + 1);
         steps > 0; --steps) {
      const unsigned b0 = p[i], b1 = p[i + 1], b2 = p[i + 2];
      if (b0 - 0xE1u > 0xEu || b0 == 0xED || ((b1 ^ 0x80u) | (b2 ^ 0x80u)) >= 0x40) break;
      const unsigned length = cache->Known((b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu), o);
      if (length == 0) break;
      o += length;
      i += 3;
    }
    if (i != from) continue;
    const std::size_t common = Utf8SequenceLength(utf8, i);
    const Utf8Sequence s = common > 0 ? Utf8Sequence{common, true} : Utf8SequenceAt(utf8, i);
    if (strict && !s.valid) return false;
    int length = 0;
    char bytes[4];
    if (s.valid && s.length < 4) {
      const std::uint32_t cp = s.length == 2
                                   ? ((b & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu)
                                   : ((b & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
      length = cache->Lookup(cp, bytes);
    } else if (s.valid) {
      const std::size_t done = static_cast<std::size_t>(o - out.data());
      out.resize(done);
      ConvertOneWithIconv(utf8.substr(i, 4), out);
      const std::size_t now = out.size();
      capacity = std::max(capacity, now + (n - i) + (n - i) / 8 + 16);
      out.resize(capacity);
      o = out.data() + now;
      limit = out.data() + capacity - 8;
      i += 4;
      continue;
    }
    if (length == 0) {  // ill-formed, or no GB18030 form
      std::memcpy(o, kGb18030Replacement.data(), 4);
      o += 4;
    } else {
      std::memcpy(o, bytes, 4);
      o += length;
    }
    i += s.length;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  // Chinese text shrinks by a third on the way: give the room back rather than keep it for the
  // whole run.
  if (out.capacity() > out.size() + out.size() / 8 + 64) out.shrink_to_fit();
  return true;
}

std::string ConvertUtf8(std::string_view utf8, bool lineBreaks, bool useCache) {
  std::string out;
  ConvertUtf8Into(utf8, lineBreaks, useCache, false, out);
  return out;
}

// CacheFor is true when the cache pays for a conversion of `bytes` more bytes.
bool CacheFor(std::size_t bytes) {
  convertedBytes += bytes;
  return convertedBytes >= kCacheWorthBytes;
}

}  // namespace

std::size_t Utf8SequenceLengthRare(std::string_view text, std::size_t at) {
  const Utf8Sequence s = Utf8SequenceAt(text, at);
  return s.valid ? s.length : 0;
}

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Eight ASCII bytes at a time.
    std::uint64_t word;
    while (i + 8 <= text.size() &&
           (std::memcpy(&word, text.data() + i, 8), (word & 0x8080808080808080ull) == 0)) {
      i += 8;
    }
    if (i >= text.size()) break;
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::nullopt;
}

std::optional<std::size_t> FindInvalidGb18030(std::string_view text) {
  if (IsAscii(text)) return std::nullopt;
  std::optional<std::size_t> error;
  DecodeGb18030(text, &error);
  return error;
}

std::string Utf8ToGb18030(std::string_view utf8) {
  return ConvertUtf8(utf8, false, CacheFor(utf8.size()));
}

std::string Utf8ToGb18030Literal(std::string_view utf8) {
  return ConvertWithIconv(utf8);
}

std::string Gb18030ToUtf8(std::string_view gb) {
  if (IsAscii(gb)) return std::string(gb);
  if (std::optional<std::string> own = DecodeOwnCharacters(gb)) return *std::move(own);
  return CacheFor(gb.size()) ? DecodeWithCache(gb) : DecodeGb18030(gb, nullptr);
}

std::string Gb18030ToUtf8Literal(std::string_view gb) { return DecodeGb18030(gb, nullptr); }

std::string BodyToEngine(std::string_view utf8) {
  const std::string_view text = DropPrefix(utf8, kUtf8Bom);
  return ConvertUtf8(text, true, CacheFor(text.size()));
}

std::optional<std::string> Utf8BodyToEngine(std::string_view bytes) {
  const std::string_view text = DropPrefix(bytes, kUtf8Bom);
  std::string out;
  if (!ConvertUtf8Into(text, true, CacheFor(text.size()), true, out)) return std::nullopt;
  return out;
}

std::string BodyToEngineLiteral(std::string_view utf8) {
  return Utf8ToGb18030Literal(NormalizeLineBreaks(DropPrefix(utf8, kUtf8Bom)));
}

namespace testing {
std::string ConvertUtf8(std::string_view utf8, bool lineBreaks, bool cache) {
  return ::sumvelo::encoding::ConvertUtf8(utf8, lineBreaks, cache);
}

std::string DecodeGb18030(std::string_view gb, bool cache) {
  return cache ? DecodeWithCache(gb) : ::sumvelo::encoding::DecodeGb18030(gb, nullptr);
}
}  // namespace testing

std::string TitleToEngine(std::string_view utf8) {
  return Utf8ToGb18030(FirstLine(DropPrefix(utf8, kUtf8Bom)));
}

std::string BodyFromGb18030(std::string_view gb) {
  return NormalizeLineBreaks(DropPrefix(gb, kGb18030Bom));
}

std::string TitleFromGb18030(std::string_view gb) {
  return std::string(FirstLine(DropPrefix(gb, kGb18030Bom)));
}

std::string FromEngine(std::string_view gb) {
  std::string utf8 = Gb18030ToUtf8(gb);
  // CR LF becomes LF in place, from the first CR on.
  const std::size_t firstCr = utf8.find('\r');
  if (firstCr == std::string::npos) return utf8;
  std::size_t kept = firstCr;
  for (std::size_t i = firstCr; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    utf8[kept++] = utf8[i];
  }
  utf8.resize(kept);
  return utf8;
}

}  // namespace sumvelo::encoding
