#include "run/sentence_spans.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "run/span_alignment.h"
#include "state/workspace.h"
#include "text/byte_scan.h"
#include "text/gbk_literal.h"
#include "text/numbers.h"

namespace sumvelo {
namespace {

using spans::PlaceSentence;
using spans::PlaceStop;
using spans::Seed;
using spans::SeedSearch;
using spans::Sentence;
using spans::Unit;
using spans::UnitAt;

// LeadingBytes returns how many of the eight bytes before the lowest set high bit of `mask`
// there are: 8 for no bit.
std::size_t LeadingBytes(std::uint64_t mask) {
  return mask == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// LastCharacterBytes returns the bytes of the last character of `text` (not empty) as UnitAt reads
// it from the start: the byte after an ASCII byte always starts a character, and from there on
// the high bytes pair up.
std::size_t LastCharacterBytes(ByteView text) {
  std::size_t highRun = 1;  // bytes from the last start known to the end
  while (highRun < text.size() && static_cast<unsigned char>(text[text.size() - 1 - highRun]) >= 0x80) {
    ++highRun;
  }
  return highRun % 2 == 0 ? 2 : 1;
}

// StandsAt returns the length of the span of `text` (not empty) where `rest` of the body begins:
// the whole text when the body goes on as it does, or all but its closing stop when that was
// written in for the line break (or the body's end) where the rest of it stands; 0 otherwise.
inline std::size_t StandsAt(ByteView rest, ByteView text) {
  // Both spans begin with the text's first byte, and from ten bytes on with its first eight (a
  // closing stop has at most two).
  if (rest.empty() || rest[0] != text[0]) return 0;
  if (text.size() >= 10 && rest.size() >= 8 && Load8(rest.data()) != Load8(text.data())) return 0;
  if (rest.starts_with(text)) return text.size();
  static const ByteText kFullStop = Gbk("。");
  const std::size_t stop = text.ends_with('.') ? 1 : text.ends_with(kFullStop) ? 2 : 0;
  if (stop == 0) return 0;
  const std::size_t coreBytes = text.size() - stop;
  if (coreBytes > rest.size() || (coreBytes < rest.size() && rest[coreBytes] != '\r') ||
      !rest.starts_with(text.substr(0, coreBytes))) {
    return 0;
  }
  // The stop is a character of its own as the text reads from its start, not the second byte of
  // one (looked at last: it may walk back over the whole text).
  return LastCharacterBytes(text) == stop ? coreBytes : 0;
}

// NextAsItStands returns the span of `text` (not empty) when it stands in the body as it is, or
// as it is but for a closing stop written in for the line break where it ends, right after
// `from` past nothing but line breaks and spaces: what the search for its opening and the
// placing after it would give. That holds only where none of the skipped bytes can begin an
// opening stretch, so a space, CR or LF is skipped only when the sentence's first 2 * kSeedCount
// bytes (which hold every character a stretch begins with) do not hold it. Nothing when the bytes
// alone cannot tell: a sentence that is only a full stop, one with a CR among those first bytes
// (no stretch stands across a line end), one of a few characters that ends in a lone first byte
// (which reads as another character in the body), or one that does not stand there as it is.
std::optional<ByteSpan> NextAsItStands(ByteView body, std::size_t from, ByteView text) {
  static const ByteText kFullStop = Gbk("。");
  if (text == "." || text == kFullStop) return std::nullopt;
  // The first 2 * kSeedCount bytes (zeros past the text's end).
  static_assert(2 * spans::kSeedCount == 16);
  char head[16] = {};
  const char* first16 = text.data();  // the first 16 bytes, from the text where it has them
  if (text.size() < 16) {
    std::copy(text.begin(), text.end(), head);
    first16 = head;
  }
#if defined(__SSE2__)
  const __m128i headBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first16));
  auto holds = [&headBytes](char c) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(headBytes, _mm_set1_epi8(c))) != 0;
  };
#else
  auto holds = [first16](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (ByteMask(Load8(first16), byte) | ByteMask(Load8(first16 + 8), byte)) != 0;
  };
#endif
  if (holds('\r')) return std::nullopt;
  // A lone first byte only matters among the characters an opening stretch compares.
  if (text.size() <= 2 * spans::kSeedUnits && static_cast<unsigned char>(text.back()) >= 0x80 &&
      LastCharacterBytes(text) == 1) {
    return std::nullopt;
  }
  const bool passLineFeeds = !holds('\n'), passSpaces = !holds(' ');
  const std::size_t stop = from + std::min(spans::kSeedScanBytes, body.size() - from);
  std::size_t at = from;
  while (at < stop && ((body[at] == '\r') || (body[at] == '\n' && passLineFeeds) ||
                       (body[at] == ' ' && passSpaces))) {
    ++at;
  }
  if (at >= stop) return std::nullopt;
  if (const std::size_t bytes = StandsAt(body.substr(at), text)) return ByteSpan{at, at + bytes};
  return std::nullopt;
}

// GapWalk looks for the first place after the span before where an opening stretch of a sentence
// stands, as the seed search does, for a sentence whose opening is ASCII characters (so no
// character of two bytes stands for one a stretch opens with): through the gap of a few
// characters before it (a line break, a lead-in the run cut), by a table of the ASCII characters
// the stretches open with and of those their second characters stand for.
class GapWalk {
 public:
  // How far it looks.
  static constexpr std::size_t kGapBytes = 64;

  // Opening is what Walk needs to know of a sentence it can look for: how many characters must
  // stand (all of a short one but a closing "."), and its opening stretches (`seeds` of them, of
  // `length` characters, as the seed search takes them).
  struct Opening {
    std::size_t core = 0, length = 0, seeds = 0;
  };

  // Applies returns the Opening of `text` when Walk can look for it: its first kOpeningUnits
  // bytes (all of a shorter one) are ASCII and none of them a CR (no stretch stands across a line
  // end, so such a sentence may not open where it stands as it is), and at least one character
  // must stand. Nothing otherwise.
  static std::optional<Opening> Applies(ByteView text) {
    static_assert(Sentence::kOpeningUnits >= 8 && Sentence::kOpeningUnits <= 16);
    Opening opening;
    if (text.size() >= Sentence::kOpeningUnits) {
      const std::uint64_t first = Load8(text.data());
      const std::uint64_t last = Load8(text.data() + Sentence::kOpeningUnits - 8);
      if ((((first | last) & kHighBits) | ByteMask(first, '\r') | ByteMask(last, '\r')) != 0) {
        return std::nullopt;
      }
      // As Sentence::AssignOpening leaves it: kOpeningUnits, or one fewer for a sentence of just
      // so many that ends in a full stop.
      opening.core = text.size() == Sentence::kOpeningUnits && text.back() == '.'
                         ? Sentence::kOpeningUnits - 1
                         : Sentence::kOpeningUnits;
    } else {
      for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') return std::nullopt;
      }
      opening.core = text.size() - (text.ends_with('.') ? 1 : 0);
      if (opening.core == 0) return std::nullopt;
    }
    opening.length = std::min(spans::kSeedUnits, opening.core);
    opening.seeds = std::min(spans::kSeedCount, opening.core - opening.length + 1);
    return opening;
  }

  // What Walk found: the span when the sentence stands as it is where it opens first; else,
  // when `first` is set, the first seed from `from` (nothing when there is none before the
  // body's end); else no stretch opens from `from` below `resume`.
  struct Found {
    std::optional<ByteSpan> span;
    std::optional<std::optional<Seed>> first;
    std::size_t resume = 0;
  };

  // Walk looks from byte `from` (a character start) for `text` (of that Opening), decoding
  // `sentence` from it only where a stretch may stand and the text does not, and the sentence
  // is long enough for spans::SeedAt; a shorter one leaves the search there to the seed search.
  Found Walk(ByteView body, std::size_t from, ByteView text, const Opening& opening,
             Sentence& sentence) {
    // Most sentences have all kSeedCount stretches of kSeedUnits characters: a walk of its own,
    // with those numbers fixed.
    if (opening.seeds == spans::kSeedCount && opening.length == spans::kSeedUnits) {
      return WalkWith<spans::kSeedCount, spans::kSeedUnits>(body, from, text, opening, sentence);
    }
    return WalkWith<0, 0>(body, from, text, opening, sentence);
  }

 private:
  // WalkWith is Walk for `kSeeds` stretches of `kLength` characters, or those of the Opening
  // for 0.
  template <std::size_t kSeeds, std::size_t kLength>
  Found WalkWith(ByteView body, std::size_t from, ByteView text, const Opening& opening,
                 Sentence& sentence) {
    static_assert(Sentence::kOpeningUnits >= spans::kSeedCount + spans::kSeedUnits - 1);
    const std::size_t seeds = kSeeds != 0 ? kSeeds : opening.seeds;
    const std::size_t length = kLength != 0 ? kLength : opening.length;
    for (std::size_t j = 0; j < seeds; ++j) Mark(text[j], j);
    const std::size_t end = std::min(body.size(), from + kGapBytes);
    const bool seedAt = opening.core >= spans::kSeedCount + spans::kSeedUnits - 1;
    Found found;
    bool decoded = false;
    std::size_t p = from;
    while (p < end) {
      const auto c = static_cast<unsigned char>(body[p]);
      if (c >= 0x80) {
        p += p + 1 < body.size() ? 2 : 1;  // no stretch opens with a character of two bytes
        continue;
      }
      if (opens_[c] != 0 && SecondMayStand(body, p + 1, text, length, opens_[c])) {
        if (const std::size_t bytes = StandsAt(body.substr(p), text)) {
          found.span = ByteSpan{p, p + bytes};
          break;
        }
        std::optional<std::optional<Seed>> seed =
            SettledSeedAt(body, p, text, length, opens_[c]);
        if (!seed && !seedAt) break;  // the seed search goes on from here
        if (!seed) {
          if (!decoded) sentence.AssignOpening(text);
          decoded = true;
          seed = spans::SeedAt(body, p, sentence, opens_[c]);
        }
        if (*seed) {
          found.first = seed;
          break;
        }
      }
      ++p;
    }
    if (!found.span && !found.first) {
      if (p >= body.size()) found.first.emplace();
      found.resume = p;
    }
    for (std::size_t j = 0; j < seeds; ++j) opens_[static_cast<unsigned char>(text[j])] = 0;
    opens_[','] = opens_[':'] = 0;
    return found;
  }

  // Mark notes that stretch j opens with ASCII character `c` (or one it stands for).
  void Mark(char c, std::size_t j) {
    const auto bit = static_cast<std::uint8_t>(1u << j);
    opens_[static_cast<unsigned char>(c)] |= bit;
    if (c == '.') opens_[','] |= bit;
    if (c == ',') opens_[':'] |= bit;
  }

  // SettledSeedAt returns what spans::SeedAt returns at byte p (an ASCII byte) for the stretches
  // `which` of `text`, each `length` characters, when the bytes after p settle it without
  // decoding the sentence: bytes of the body, ASCII and none of them a "(" (which may open a pair
  // a stretch passes over). Nothing when they do not.
  static std::optional<std::optional<Seed>> SettledSeedAt(ByteView body, std::size_t p,
                                                          ByteView text, std::size_t length,
                                                          unsigned which) {
    if (p + length > body.size()) return std::nullopt;
    for (std::size_t t = 1; t < length; ++t) {
      const auto b = static_cast<unsigned char>(body[p + t]);
      if (b >= 0x80 || b == '(') return std::nullopt;
    }
    for (; which != 0; which &= which - 1) {
      const auto j = static_cast<std::size_t>(std::countr_zero(which));
      std::size_t t = 0;
      while (t < length && SameAscii(text[j + t], body[p + t])) ++t;
      if (t == length) return std::optional<Seed>(Seed{p, j});
    }
    return std::optional<Seed>();
  }

  // SameAscii tells whether ASCII sentence character `s` stands for ASCII body character `b`:
  // itself, or "." for "," and "," for ":".
  static bool SameAscii(char s, char b) {
    return s == b || (s == '.' && b == ',') || (s == ',' && b == ':');
  }

  // SecondMayStand is false when none of the stretches `which` (bit j for text[j..], `length`
  // characters) can stand with its second character at byte `second`: an ASCII byte there that
  // none of them has there (nor stands for) and that opens no bracket pair.
  static bool SecondMayStand(ByteView body, std::size_t second, ByteView text,
                             std::size_t length, unsigned which) {
    if (length < 2 || second >= body.size()) return true;
    const auto b = static_cast<unsigned char>(body[second]);
    if (b >= 0x80 || b == '(') return true;
    for (; which != 0; which &= which - 1) {
      const char s = text[static_cast<std::size_t>(std::countr_zero(which)) + 1];
      if (SameAscii(s, static_cast<char>(b))) return true;
    }
    return false;
  }

  std::array<std::uint8_t, 0x80> opens_{};  // for an ASCII character, bit j when text[j..] may open with it
};

// Load4 returns the four bytes at `at`, the first in the lowest bits.
std::uint32_t Load4(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

// SequenceNumber returns what TextToInteger returns for `cell`: a plain run of four to eight
// ASCII digits, as a run numbers most of its sentences, is read eight digits at a time (read as
// two runs of four that may overlap, so that no byte past the cell is read), one of fewer digits
// byte by byte; anything else by TextToInteger.
std::int32_t SequenceNumber(ByteView cell) {
  const std::size_t n = cell.size();
  if (n >= 4 && n <= 8) {
    constexpr std::uint32_t kZeros = 0x30303030u;
    const std::uint32_t first = Load4(cell.data()) - kZeros;
    const std::uint32_t last = Load4(cell.data() + n - 4) - kZeros;
    // A byte below '0' borrows and shows its high bit (or its neighbour's); one above '9' does
    // once 0x76 is added. Bytes in '0'..'9' become 0..9 and set neither.
    if (((first | last | (first + 0x76767676u) | (last + 0x76767676u)) & 0x80808080u) == 0) {
      // The digits in the last n of eight bytes, the first digit in the lowest byte that holds
      // one; the bytes before them 0 (leading zeros).
      std::uint64_t digits = std::uint64_t{last} << 32 | (std::uint64_t{first} << (8 * (8 - n)));
      digits = digits * 10 + (digits >> 8);  // pairs of digits in every second byte
      digits = ((digits & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
                ((digits >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >> 32;
      return static_cast<std::int32_t>(digits);
    }
    return TextToInteger(cell);
  }
  if (n == 0 || n > 3) return TextToInteger(cell);
  std::uint32_t value = 0;
  for (const char c : cell) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return TextToInteger(cell);
    value = value * 10 + digit;
  }
  return static_cast<std::int32_t>(value);
}

// Prefetch asks for the memory at `at` to be brought into the cache (where the compiler can).
inline void Prefetch(const void* at) {
#if defined(__GNUC__)
  __builtin_prefetch(at);
#else
  (void)at;
#endif
}

// RadixSort puts `items` in the order of key(item), a whole number up to `highest`, equal keys
// in the order they came: eleven bits of the key a pass, from the lowest.
template <typename T, typename Key>
void RadixSort(std::vector<T>& items, std::uint64_t highest, Key key) {
  constexpr int kBits = 11;
  std::vector<T> sorted(items.size());
  for (int shift = 0; shift < 64 && (highest >> shift) != 0; shift += kBits) {
    std::array<std::uint32_t, (1 << kBits) + 1> first{};
    auto digit = [&key, shift](const T& e) {
      return static_cast<std::size_t>((key(e) >> shift) & ((std::uint64_t{1} << kBits) - 1));
    };
    for (const T& e : items) ++first[digit(e) + 1];
    for (std::size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
    for (const T& e : items) sorted[first[digit(e)]++] = e;
    items.swap(sorted);
  }
}

// A sentence to place, as the table is read: its sequence number and its row.
struct Keyed {
  std::int32_t seq;
  std::uint32_t row;
};

// RowsBySequence returns the rows of `keyed` (in row order) in the order of their sequence
// numbers, rows in order among equal ones, given the lowest and the highest of those numbers: by
// counting when the numbers lie close together, else (a run that blanked most of its rows) digit
// by digit, eleven bits a pass, each pass keeping the order of equal digits.
std::vector<std::uint32_t> RowsBySequence(std::vector<Keyed>& keyed, std::int32_t lowest,
                                          std::int32_t highest) {
  std::vector<std::uint32_t> rows(keyed.size());
  if (keyed.empty()) return rows;
  auto key = [lowest](const Keyed& e) {
    return static_cast<std::uint64_t>(std::int64_t{e.seq} - std::int64_t{lowest});
  };
  const std::size_t range = static_cast<std::size_t>(std::int64_t{highest} - lowest + 1);
  if (range > 2 * keyed.size() + 1024) {
    RadixSort(keyed, range - 1, key);
    for (std::size_t k = 0; k < keyed.size(); ++k) rows[k] = keyed[k].row;
    return rows;
  }
  std::vector<std::uint32_t> first(range + 1, 0);
  for (const Keyed& e : keyed) ++first[key(e) + 1];
  for (std::size_t k = 1; k <= range; ++k) first[k] += first[k - 1];
  for (const Keyed& e : keyed) rows[first[key(e)]++] = e.row;
  return rows;
}

// A span edge: its byte offset, whether it ends a span, and the span's entry.
struct Edge {
  std::size_t offset;
  std::uint32_t entry;
  bool end;
};

// SortByOffset puts the edges in the order of their offsets; the order among equal offsets is
// left open.
void SortByOffset(std::vector<Edge>& edges) {
  std::size_t highest = 0;
  for (const Edge& e : edges) highest = std::max(highest, e.offset);
  RadixSort(edges, highest, [](const Edge& e) { return std::uint64_t{e.offset}; });
}

// A span to turn into code points, in sixteen bytes: its start, its length and its entry.
struct Placed {
  std::size_t start;
  std::uint32_t length, entry;
  std::size_t End() const { return start + length; }
};

// Apart tells whether the spans, in this order, rise without overlapping: each ends no later
// than the next one starts.
bool Apart(const std::vector<Placed>& placed) {
  for (std::size_t k = 0; k + 1 < placed.size(); ++k) {
    if (placed[k + 1].start < placed[k].End()) return false;
  }
  return true;
}

// SortByStart puts the spans in the order of their starts, by counting them into as many buckets
// as there are spans and sorting each bucket by insertion, and returns true; it returns false
// with the order left open when a bucket holds too many for that (spans crowded together).
bool SortByStart(std::vector<Placed>& placed) {
  constexpr std::size_t kMostInBucket = 32;
  std::size_t highest = 0;
  for (const Placed& p : placed) highest = std::max(highest, p.start);
  int shift = 0;
  while ((highest >> shift) >= placed.size()) ++shift;
  std::vector<std::uint32_t> first((highest >> shift) + 2, 0);
  for (const Placed& p : placed) ++first[(p.start >> shift) + 1];
  for (std::size_t k = 1; k < first.size(); ++k) {
    if (first[k] > kMostInBucket) return false;
    first[k] += first[k - 1];
  }
  std::vector<Placed> sorted(placed.size());
  for (const Placed& p : placed) sorted[first[p.start >> shift]++] = p;
  // Now first[b] is where bucket b ends; a bucket's spans are sorted among themselves.
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    const Placed p = sorted[k];
    std::size_t at = k;
    while (at > 0 && sorted[at - 1].start > p.start) {
      sorted[at] = sorted[at - 1];
      --at;
    }
    sorted[at] = p;
  }
  placed.swap(sorted);
  return true;
}

// FirstSpecial returns the first byte of `text` from `from` on that is a high byte, or a CR when
// `crs` is set; or the end of the text.
std::size_t FirstSpecial(ByteView text, std::size_t from, bool crs) {
  std::size_t at = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time: the high bit of each byte, or of a CR's comparison mask.
  const __m128i cr = _mm_set1_epi8(crs ? '\r' : '\x80');
  while (at + 16 <= text.size()) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const int special = _mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, cr)));
    if (special != 0) return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(special)));
    at += 16;
  }
#else
  while (at + 8 <= text.size()) {
    const std::uint64_t word = Load8(text.data() + at);
    const std::uint64_t special = (word & kHighBits) | (crs ? ByteMask(word, '\r') : 0);
    if (special != 0) return at + LeadingBytes(special);
    at += 8;
  }
#endif
  for (; at < text.size(); ++at) {
    if ((crs && text[at] == '\r') || static_cast<unsigned char>(text[at]) >= 0x80) return at;
  }
  return text.size();
}

// FirstBreak returns the first CR or LF of `text` from `from` on, or the end of the text.
std::size_t FirstBreak(std::string_view text, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  while (at + 16 <= text.size()) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const int found =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
    at += 16;
  }
#else
  while (at + 8 <= text.size()) {
    const std::uint64_t word = Load8(text.data() + at);
    const std::uint64_t found = ByteMask(word, '\r') | ByteMask(word, '\n');
    if (found != 0) return at + LeadingBytes(found);
    at += 8;
  }
#endif
  while (at < text.size() && text[at] != '\r' && text[at] != '\n') ++at;
  return at;
}

// EveryBreakIsCrLf tells whether every line break of `text` is a CR LF (true for none): whether
// the text does not open with an LF and a byte is a CR just where the byte after it is an LF.
bool EveryBreakIsCrLf(std::string_view text) {
  if (text.empty()) return true;
  if (text[0] == '\n') return false;
  std::size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes and the sixteen after each of them at a time, while both stand in the text.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  while (at + 17 <= text.size()) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 1));
    const __m128i differ = _mm_xor_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(next, lf));
    if (_mm_movemask_epi8(differ) != 0) return false;
    at += 16;
  }
#endif
  for (; at < text.size(); ++at) {
    const bool lfAfter = at + 1 < text.size() && text[at + 1] == '\n';
    if ((text[at] == '\r') != lfAfter) return false;
  }
  return true;
}

// BreakFinder finds the line breaks of a text in order, by its next CR and its next LF.
class BreakFinder {
 public:
  explicit BreakFinder(std::string_view text)
      : text_(text), cr_(text.find('\r')), lf_(text.find('\n')) {}
  // Next returns the first CR or LF at or after `from` (never below an earlier `from`), or npos.
  std::size_t Next(std::size_t from) {
    if (cr_ < from) cr_ = text_.find('\r', from);
    if (lf_ < from) lf_ = text_.find('\n', from);
    return std::min(cr_, lf_);
  }

 private:
  std::string_view text_;
  std::size_t cr_, lf_;
};

// CodePointCounter counts the code points of the caller's text before a byte of the engine body,
// for bytes in rising order (see ToCallerSpans).
class CodePointCounter {
 public:
  CodePointCounter(ByteView body, std::string_view original)
      : body_(body), original_(original), breaks_(original), crs_(!EveryBreakIsCrLf(original)) {}

  // AdvanceTo moves on, a character at a time, to the first character boundary at or after
  // byte `to` (never back), or to the end of the body.
  void AdvanceTo(std::size_t to) {
    if (to <= p_) return;
    // Most edges stand before the next CR or high byte found: ASCII characters up to there.
    if (!inside_ && to <= special_) {
      counted_ += static_cast<long long>(to - p_);
      p_ = to;
      return;
    }
    AdvanceFar(to);
  }

  // Counted returns the code points wholly or partly before the byte reached.
  long long Counted() const { return counted_; }
  // Inside tells whether the byte reached is inside the code point counted last.
  bool Inside() const { return inside_; }

 private:
  // AdvanceFar is AdvanceTo past CR and high bytes.
  void AdvanceFar(std::size_t to) {
    const std::size_t limit = std::min(to, body_.size());
    while (p_ < limit) {
      if (inside_) {
        Step();
        continue;
      }
      // Up to the edge or the next CR or high byte at once: ASCII characters.
      if (special_ < p_) special_ = FirstSpecial(body_, p_, crs_);
      if (special_ >= limit) {
        counted_ += static_cast<long long>(limit - p_);
        p_ = limit;
        return;
      }
      counted_ += static_cast<long long>(special_ - p_);
      p_ = special_;
      // A CR LF before the edge where the original's next line break stands: one line break.
      if (body_[p_] == '\r') {
        if (p_ + 2 <= limit && body_[p_ + 1] == '\n' && originalAt_ < original_.size()) {
          const char c = original_[originalAt_];
          const bool crlf = c == '\r' && originalAt_ + 1 < original_.size() &&
                            original_[originalAt_ + 1] == '\n';
          if (crlf || c == '\r' || c == '\n') {
            counted_ += crlf ? 2 : 1;
            originalAt_ += crlf ? 2 : 1;
            p_ += 2;
            continue;
          }
        }
        Step();
        continue;
      }
      // Up to the edge or ASCII byte eight bytes at a time while eight are left in the body:
      // characters of two bytes (all of them high, so none of four).
      std::size_t pairs = 0;
      while (p_ < limit && p_ + 8 <= body_.size()) {
        const std::size_t more =
            std::min(LeadingBytes(~Load8(body_.data() + p_) & kHighBits), limit - p_) / 2;
        pairs += more;
        p_ += 2 * more;
        if (more < 4) break;
      }
      counted_ += static_cast<long long>(pairs);
      if (pairs == 0) Step();
    }
  }

  // Step moves past one character of the body.
  void Step() {
    std::size_t n;
    const Unit u = UnitAt(body_, p_, n);
    if (inside_) {
      inside_ = false;  // the second half of a four-byte character, or the LF of one line break
    } else if (u == '\r' && p_ + 1 < body_.size() && body_[p_ + 1] == '\n') {
      // One line break of the original: CR LF counts two code points, LF or a lone CR one (then
      // the engine's LF is inside it).
      // The original's next break, found at once where only breaks are passed (LineBreaks).
      const bool breakHere = originalAt_ < original_.size() &&
                             (original_[originalAt_] == '\r' || original_[originalAt_] == '\n');
      const std::size_t at = breakHere ? originalAt_ : breaks_.Next(originalAt_);
      const bool crlf = at == std::string_view::npos ||
                        (original_[at] == '\r' && at + 1 < original_.size() &&
                         original_[at + 1] == '\n');
      originalAt_ = at == std::string_view::npos ? original_.size() : at + (crlf ? 2 : 1);
      ++counted_;
      inside_ = !crlf;
    } else {
      ++counted_;
      const auto second = static_cast<unsigned char>(u & 0xFF);
      inside_ = u >= 0x8100 && second >= 0x30 && second <= 0x39;  // a four-byte character
    }
    p_ += n;
  }

  ByteView body_;
  std::string_view original_;
  BreakFinder breaks_;
  std::size_t p_ = 0;
  long long counted_ = 0;
  bool inside_ = false;
  // When every line break of the original is a CR LF (or it has none, so that the missing ones
  // count as CR LF), each byte of a CR LF of the body counts one code point, as an ASCII byte.
  bool crs_;                    // CRs are looked at one by one
  std::size_t special_ = 0;     // no high byte (nor CR, with crs_) stands from p_ up to here
  std::size_t originalAt_ = 0;  // where to look for the original's next line break
};

}  // namespace

std::vector<std::optional<ByteSpan>> SentenceSpans(ByteView body, const WorkTable& sentences) {
  const int rows = sentences.RowCount();
  std::vector<std::optional<ByteSpan>> spans(static_cast<std::size_t>(rows));
  // The sentences that are not empty, read in row order (both cells of a row at once), then
  // put in the order of their sequence numbers. Only their rows are kept: a row's text is found
  // again when its sentence is placed (the rows stand in another order than the sequence numbers,
  // and the texts apart from them), so that little memory is written twice.
  std::vector<std::uint32_t> order;
  {
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(rows));
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    std::int32_t highest = std::numeric_limits<std::int32_t>::min();
    // The table's rows lie in blocks of their own, which the processor does not fetch ahead by
    // itself: in a table too large to stay in the cache, the rows are asked for a few rows
    // early, every second one (two rows of 24 bytes apart never skip a cache line).
    constexpr int kRowsAhead = 64;
    const int fetchAhead = rows >= (1 << 16) ? 2 : 0;  // rows read between two fetches
    sentences.ForEachRow(kSentenceColumn, kSequenceColumn,
                         [&](int r, WorkTable::CellRef text, WorkTable::CellRef seq) {
                           if (fetchAhead != 0 && r % fetchAhead == 0) {
                             Prefetch(sentences.CellAt(r + kRowsAhead, kSentenceColumn).Location());
                           }
                           if (text.Empty()) return;
                           const std::int32_t n = SequenceNumber(seq.View());
                           lowest = std::min(lowest, n);
                           highest = std::max(highest, n);
                           keyed.push_back({n, static_cast<std::uint32_t>(r)});
                         });
    order = RowsBySequence(keyed, lowest, highest);
  }

  std::size_t from = 0;  // the end of the span before
  Sentence sentence;
  SeedSearch search;
  GapWalk gaps;
  spans::LineBuffers buffers;
  // The rows are read in the order of their sequence numbers, not the order they stand in: the
  // cell of a sentence kAhead on is found and fetched while this one is placed, and the text and
  // the span of one half as far on (reading its cell, fetched before). The cells found wait in a
  // ring of kAhead.
  constexpr std::size_t kAhead = 16;
  std::array<WorkTable::CellRef, kAhead> cells;
  auto fetchCell = [&](std::size_t e) {
    cells[e % kAhead] = sentences.CellAt(static_cast<int>(order[e]), kSentenceColumn);
    Prefetch(cells[e % kAhead].Location());
  };
  for (std::size_t e = 0; e < std::min(kAhead, order.size()); ++e) fetchCell(e);
  for (std::size_t e = 0; e < order.size(); ++e) {
    if (e + kAhead / 2 < order.size()) {
      Prefetch(cells[(e + kAhead / 2) % kAhead].Storage());
      Prefetch(&spans[order[e + kAhead / 2]]);
    }
    const ByteView text = cells[e % kAhead].View();
    if (e + kAhead < order.size()) fetchCell(e + kAhead);
    std::optional<ByteSpan>& span = spans[order[e]];
    // Most sentences stand as they are right after the span before, or after a line break.
    if (const auto next = NextAsItStands(body, from, text)) {
      span = next;
      from = span->end;
      continue;
    }
    // Most others stand in the body as they are where their opening is first found, a few
    // characters on: then only their opening is decoded, and one of ASCII characters only
    // where a stretch of it may stand.
    std::size_t scan = from;  // no opening stretch stands from `from` below here
    std::optional<std::optional<Seed>> first;
    if (const auto opening = GapWalk::Applies(text)) {
      const GapWalk::Found found = gaps.Walk(body, from, text, *opening, sentence);
      if (found.span) {
        span = found.span;
        from = span->end;
        continue;
      }
      first = found.first;
      scan = found.resume;
    }
    sentence.AssignOpening(text);
    if (sentence.core == 0) {
      span = PlaceStop(body, from, sentence.units[0]);
      if (span) from = span->end;
      continue;
    }
    const std::size_t stop = from + std::min(spans::kSeedScanBytes, body.size() - from);
    if (!first) first = search.Find(body, scan, stop, sentence, spans::kSeedCount);
    const std::optional<Seed> seed = *first;
    if (seed && seed->opens == 0) {
      // As it stands, or as it stands but for a closing stop written in for the line break
      // where it ends.
      if (const std::size_t bytes = StandsAt(body.substr(seed->at), text); bytes != 0) {
        span = ByteSpan{seed->at, seed->at + bytes};
        from = span->end;
        continue;
      }
    }
    sentence.Assign(text);
    // Or with characters the run wrote in place of others.
    if (seed && seed->opens == 0) {
      if (const auto inTurn = spans::InTurn(body, seed->at, sentence)) {
        span = inTurn;
        from = span->end;
        continue;
      }
    }
    span = PlaceSentence(body, from, sentence, &search, &buffers, seed);
    if (span) from = span->end;
  }
  return spans;
}

namespace {

// UniformBreaks returns the line breaks of `text` when they are all of one kind (all LF, all
// CR, or all CR LF; none counts as any): so many copies of that break, found by counting the
// text's LFs and checking that a CR stands just before each LF and nowhere else. Nothing when the
// text mixes kinds.
std::optional<std::string> UniformBreaks(std::string_view text) {
  if (text.empty()) return std::string();
  std::size_t lfs = 0;
  bool crlfOnly = true;  // a byte is an LF just where the byte before it is a CR
  bool crs = false;      // a CR stands before the byte reached
  std::size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time from the second one, with the sixteen before each: the LFs add up in
  // bytes for up to 255 rounds at a time.
  if (text.size() >= 17) {
    crlfOnly = text[0] != '\n';
    lfs = text[0] == '\n' ? 1 : 0;
    at = 1;
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    __m128i differ = zero, crsBefore = zero;
    while (at + 16 <= text.size()) {
      const std::size_t rounds = std::min<std::size_t>(255, (text.size() - at) / 16);
      const char* p = text.data() + at;
      const char* const end = p + 16 * rounds;
      __m128i lfCounts = zero;
      for (; p != end; p += 16) {
        const __m128i isLf = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf);
        const __m128i crBefore =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1)), cr);
        lfCounts = _mm_sub_epi8(lfCounts, isLf);
        differ = _mm_or_si128(differ, _mm_xor_si128(isLf, crBefore));
        crsBefore = _mm_or_si128(crsBefore, crBefore);
      }
      const __m128i sums = _mm_sad_epu8(lfCounts, zero);
      lfs += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
      at += 16 * rounds;
    }
    crlfOnly = crlfOnly && _mm_movemask_epi8(differ) == 0;
    crs = _mm_movemask_epi8(crsBefore) != 0;
  }
#endif
  for (; at < text.size(); ++at) {
    const bool crBefore = at > 0 && text[at - 1] == '\r';
    lfs += text[at] == '\n' ? 1 : 0;
    crs = crs || crBefore;
    crlfOnly = crlfOnly && (text[at] == '\n') == crBefore;
  }
  if (text.back() == '\r') {
    crs = true;
    crlfOnly = false;
  }
  if (!crs) return std::string(lfs, '\n');
  if (lfs == 0) return std::string(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')), '\r');
  if (!crlfOnly) return std::nullopt;
  std::string breaks(2 * lfs, '\n');
  for (std::size_t k = 0; k < breaks.size(); k += 2) breaks[k] = '\r';
  return breaks;
}

}  // namespace

std::string LineBreaks(std::string_view text) {
  // Most texts keep to one kind of line break.
  if (auto uniform = UniformBreaks(text)) return std::move(*uniform);
  std::string breaks;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Up to the next CR or LF many bytes at a time.
    at = FirstBreak(text, at);
    if (at >= text.size()) break;
    breaks.push_back(text[at]);
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') breaks.push_back(text[++at]);
  }
  return breaks;
}

std::vector<std::optional<CodePointSpan>> ToCallerSpans(
    ByteView body, std::string_view original, const std::vector<std::optional<ByteSpan>>& spans) {
  // Spans that do not overlap, as SentenceSpans places them, are put in order by their starts
  // (each short enough for its length to fit Placed).
  std::vector<Placed> placed;
  placed.reserve(spans.size());
  bool apart = true;
  for (std::size_t e = 0; e < spans.size() && apart; ++e) {
    if (!spans[e]) continue;
    const auto [start, end] = *spans[e];
    apart = end >= start && end - start <= std::numeric_limits<std::uint32_t>::max();
    placed.push_back({start, static_cast<std::uint32_t>(end - start), static_cast<std::uint32_t>(e)});
  }
  apart = apart && (Apart(placed) || (SortByStart(placed) && Apart(placed)));
  if (!apart) placed = {};
  // The result is made only now, where memory the sorting gave back may serve it.
  std::vector<std::optional<CodePointSpan>> out(spans.size());
  CodePointCounter counter(body, original);
  // The edges are settled in the order of their offsets (in any order among equal ones). Edges
  // past the end of the body (spans that do not belong to it) settle at its end.
  auto settle = [&](std::size_t offset, std::uint32_t entry, bool end) {
    counter.AdvanceTo(offset);
    // A start inside a code point moves to its beginning; an end inside one, to its end.
    const long long at = counter.Inside() && !end ? counter.Counted() - 1 : counter.Counted();
    std::optional<CodePointSpan>& span = out[entry];
    if (!span) span.emplace();
    (end ? span->end : span->start) = at;
  };
  if (apart) {
    for (const Placed& p : placed) {
      settle(p.start, p.entry, false);
      settle(p.End(), p.entry, true);
    }
    return out;
  }
  std::vector<Edge> edges;
  for (std::size_t e = 0; e < spans.size(); ++e) {
    if (!spans[e]) continue;
    edges.push_back({spans[e]->start, static_cast<std::uint32_t>(e), false});
    edges.push_back({spans[e]->end, static_cast<std::uint32_t>(e), true});
  }
  SortByOffset(edges);
  for (const Edge& edge : edges) settle(edge.offset, edge.entry, edge.end);
  return out;
}

}  // namespace sumvelo
