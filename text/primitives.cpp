#include "text/primitives.h"

#include "text/char_starts.h"

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <string_view>

namespace sumvelo {
namespace {

inline unsigned char At(ByteView t, std::size_t i) { return static_cast<unsigned char>(t[i]); }

// Compares m bytes of `text` at offset `at` with `what`, exactly or ignoring ASCII case.
inline bool SameBytes(ByteView text, std::size_t at, ByteView what, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(text.data() + at, what.data(), what.size()) == 0;
  for (std::size_t k = 0; k < what.size(); ++k) {
    if (FoldAsciiCase(At(text, at + k)) != FoldAsciiCase(At(what, k))) return false;
  }
  return true;
}

// Up to this many bytes, SearchBytes looks at every place itself rather than calling memchr,
// whose start costs more than a short text's whole scan when the anchor byte is rare in it.
constexpr std::size_t kShortSearch = 512;

// SearchBytes returns the first exact occurrence of `what` (not empty) in the n bytes at `from`,
// or nullptr. It jumps with memchr between occurrences of the byte of `what` at `anchor` (the
// rarest, RareByteOffset) and compares the whole of `what` at each; that is far quicker than
// memmem for the short texts that rules and keywords are.
const char* SearchBytes(const char* from, std::size_t n, ByteView what, std::size_t anchor) {
  const std::size_t m = what.size();
  if (m > n) return nullptr;
  if (m == 1) return static_cast<const char*>(std::memchr(from, what[0], n));
  const char* last = from + (n - m);  // the last place an occurrence can begin
#if defined(__SSE2__)
  if (n <= kShortSearch && static_cast<unsigned char>(what[anchor]) < 0x80) {
    // A short text (a sentence) and an ASCII anchor, which such a text holds few of: sixteen
    // places at a time, without a call per candidate. (Bytes of 0x80 or more fill Chinese
    // text, where memchr, which returns at once, does as well.)
    const __m128i v = _mm_set1_epi8(what[anchor]);
    const char* p = from + anchor;
    const char* const end = last + anchor + 1;  // the anchor byte stands before here
    for (; p + 16 <= end; p += 16) {
      auto hits = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), v)));
      for (; hits != 0; hits &= hits - 1) {
        const char* at = p + __builtin_ctz(hits) - anchor;
        if (at[0] == what[0] && SameBytesAt(at, what)) return at;
      }
    }
    if (p < end && end - from >= 16) {
      // The last places: the sixteen bytes before the end, less those already looked at.
      auto hits = static_cast<unsigned>(_mm_movemask_epi8(
                      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16)), v))) &
                  (~0u << (p - (end - 16)));
      for (; hits != 0; hits &= hits - 1) {
        const char* at = end - 16 + __builtin_ctz(hits) - anchor;
        if (at[0] == what[0] && SameBytesAt(at, what)) return at;
      }
      return nullptr;
    }
    for (; p < end; ++p) {
      if (*p != what[anchor]) continue;
      const char* at = p - anchor;
      if (at[0] == what[0] && SameBytesAt(at, what)) return at;
    }
    return nullptr;
  }
#endif
  for (const char* p = from + anchor; p <= last + anchor; ++p) {
    p = static_cast<const char*>(
        std::memchr(p, what[anchor], static_cast<std::size_t>(last + anchor - p) + 1));
    if (p == nullptr) return nullptr;
    const char* at = p - anchor;
    if (at[0] == what[0] && SameBytesAt(at, what)) return at;
  }
  return nullptr;
}


// Calls visit(offset) for every character start from which at least `what` bytes remain, in
// order, until visit returns true. Returns the offset visit accepted, or npos.
template <typename Visit>
std::size_t ScanStarts(ByteView text, std::size_t m, Visit visit) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && n - i >= m) {
    if (visit(i)) return i;
    i += IsLeadByte(At(text, i)) ? 2 : 1;
  }
  return ByteView::npos;
}

// FindIgnoringCase is FindText with ignoreCase for a non-empty `what`. Candidates are the
// positions whose byte folds to the folded first byte of `what` (that byte itself, and for a
// letter its other case too), found with memchr; each is kept only when it lies on a character
// start and the rest of `what` compares equal.
int FindIgnoringCase(ByteView text, ByteView what) {
  const std::size_t n = text.size();
  const std::size_t m = what.size();
  if (n < m) return -1;
  const std::size_t limit = n - m + 1;  // candidates lie below it
  const unsigned char first = FoldAsciiCase(At(what, 0));
  const bool letter = first >= 'a' && first <= 'z';
  const unsigned char other = letter ? static_cast<unsigned char>(first - 0x20) : first;
  auto nextOf = [&](unsigned char b, std::size_t from) {
    const void* hit = from < limit ? std::memchr(text.data() + from, b, limit - from) : nullptr;
    return hit == nullptr ? limit : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
  };
  std::size_t nextFirst = nextOf(first, 0), nextOther = letter ? nextOf(other, 0) : limit;
  CharStarts starts(text);
  while (true) {
    const std::size_t h = std::min(nextFirst, nextOther);
    if (h >= limit) return -1;
    if (starts.Is(h) && SameBytes(text, h + 1, what.substr(1), true)) {
      return static_cast<int>(h) + 1;
    }
    if (nextFirst == h) nextFirst = nextOf(first, h + 1);
    if (nextOther == h) nextOther = letter ? nextOf(other, h + 1) : limit;
  }
}

}  // namespace

int TextLength(ByteView text) { return static_cast<int>(text.size()); }

ByteText LeftBytes(ByteView text, int n) {
  if (n <= 0) return {};
  return ByteText(text.substr(0, static_cast<std::size_t>(n)));
}

ByteText RightBytes(ByteView text, int n) {
  if (n <= 0) return {};
  const std::size_t m = std::min(static_cast<std::size_t>(n), text.size());
  return ByteText(text.substr(text.size() - m));
}

ByteText CharFromByte(int b) {
  const auto byte = static_cast<unsigned char>(b & 0xFF);
  if (byte == 0) return {};
  return ByteText(1, static_cast<char>(byte));
}

ByteSequence TextToBytes(ByteView text) { return ByteSequence(text.begin(), text.end()); }

int ByteCount(const ByteSequence& bytes) { return static_cast<int>(bytes.size()); }

ByteText ConcatTexts(std::initializer_list<ByteView> texts) {
  std::size_t total = 0;
  for (ByteView t : texts) total += t.size();
  ByteText out;
  out.reserve(total);
  for (ByteView t : texts) out.append(t);
  return out;
}

bool TextEquals(ByteView a, ByteView b) { return a == b; }

int FindText(ByteView text, ByteView what, bool ignoreCase) {
  if (what.empty()) return text.empty() ? -1 : 1;
  if (!ignoreCase) return FindExact(text, what, RareByteOffset(what));
  return FindIgnoringCase(text, what);
}

int FindExact(ByteView text, ByteView what, std::size_t anchor) {
  if (what.empty()) return text.empty() ? -1 : 1;
  // Let SearchBytes propose candidates and keep only those on a character start.
  const std::size_t m = what.size();
  const std::size_t n = text.size();
  CharStarts starts(text);
  std::size_t from = 0;  // a character start at or before every candidate still to test
  while (from < n && n - from >= m) {
    const char* hit = SearchBytes(text.data() + from, n - from, what, anchor);
    if (hit == nullptr) return -1;
    const auto h = static_cast<std::size_t>(hit - text.data());
    if (starts.Is(h)) return static_cast<int>(h) + 1;
    from = h + 1;  // the candidate was a second byte: search again after it
    starts.Known(from);
  }
  return -1;
}

bool HoldsBytes(ByteView text, ByteView what, std::size_t anchor) {
  if (what.empty()) return !text.empty();
  return SearchBytes(text.data(), text.size(), what, anchor) != nullptr;
}

int FindLastText(ByteView text, ByteView what, bool ignoreCase) {
  if (what.empty()) return text.empty() ? -1 : 1;
  int last = -1;
  ScanStarts(text, what.size(), [&](std::size_t i) {
    if (SameBytes(text, i, what, ignoreCase)) last = static_cast<int>(i) + 1;
    return false;
  });
  return last;
}

ByteText ReplaceText(ByteView text, ByteView what, ByteView with) {
  if (text.empty() || what.empty()) return ByteText(text);
  const std::size_t n = text.size();
  const std::size_t m = what.size();
  ByteText out;
  out.reserve(n);
  std::size_t cursor = 0;  // a character start; everything before it is in `out`
  const std::size_t anchor = RareByteOffset(what);  // looked for at every match
  // Whether h (at or after the cursor) is a character start: a byte below 0x80 just before a
  // position ends a character, and from there, or from the cursor, bytes of 0x80 or more pair up.
  auto isStart = [&](std::size_t h) {
    std::size_t q = h;
    while (q > cursor && IsLeadByte(At(text, q - 1))) --q;
    return (h - q) % 2 == 0;
  };
  while (cursor < n && n - cursor >= m) {
    // Jump to the next exact byte match, then see whether it starts a character.
    const char* hit = SearchBytes(text.data() + cursor, n - cursor, what, anchor);
    if (hit == nullptr) {
      // No more matches. A rule of one byte scans to the end, where a lone first byte is
      // dropped; a longer one leaves the rest unchanged.
      if (m == 1 && IsLeadByte(At(text, n - 1)) && isStart(n - 1)) {
        out.append(text.substr(cursor, n - 1 - cursor));
        return out;
      }
      break;
    }
    const auto h = static_cast<std::size_t>(hit - text.data());
    if (isStart(h)) {  // the candidate is on a character start: replace it
      out.append(text.substr(cursor, h - cursor));
      out.append(with);
      cursor = h + m;
    } else {  // it is the second byte of the character at h - 1: go on after that character
      out.append(text.substr(cursor, h + 1 - cursor));
      cursor = h + 1;
    }
  }
  if (cursor < n) out.append(text.substr(cursor));
  return out;
}

TextArray SplitText(ByteView text, ByteView separator) {
  TextArray parts;
  if (text.empty()) return parts;
  if (separator.empty()) {
    parts.Append(ByteText(text));
    return parts;
  }
  const std::size_t n = text.size();
  const std::size_t m = separator.size();
  std::size_t segment = 0;
  std::size_t i = 0;
  while (i < n && n - i >= m) {
    if (i + 1 == n && IsLeadByte(At(text, i))) break;  // a lone first byte: the scan ends
    if (std::memcmp(text.data() + i, separator.data(), m) == 0) {
      parts.Append(ByteText(text.substr(segment, i - segment)));
      i += m;
      segment = i;
    } else {
      i += IsLeadByte(At(text, i)) ? 2 : 1;
    }
  }
  if (segment < n) parts.Append(ByteText(text.substr(segment)));
  return parts;
}

}  // namespace sumvelo
