#include "run/span_alignment.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/byte_scan.h"
#include "text/gbk_literal.h"

namespace sumvelo::spans {
namespace {

// How far the alignment looks when a sentence character does not stand where it is expected.
constexpr std::size_t kAgreeUnits = 5;       // characters that must agree to take up the thread
constexpr std::size_t kMaxSentenceSkip = 4;  // sentence characters the run may have written in
constexpr std::size_t kMaxBodySkip = 8;      // body characters looked past before searching
constexpr std::size_t kFarUnits = 4096;      // how far a dropped remark is searched past
constexpr int kPlacementTries = 8;           // placements tried when too little agrees
constexpr std::size_t kBetterPlaceBytes = 256;  // and 4 bytes a character: looked past a good place
constexpr std::size_t kNearUnits = 48;  // characters looked at one by one before a longer search

Unit UnitOf(ByteView character) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() < 2) return first;
  return static_cast<Unit>(first << 8 | static_cast<unsigned char>(character[1]));
}

// The characters a run writes in place of others.
struct Replacements {
  Unit fullComma = UnitOf(Gbk("，"));
  Unit fullStop = UnitOf(Gbk("。"));
  Unit fullColon = UnitOf(Gbk("："));
};

// Same tells whether sentence character `s` may stand for body character `b`: the character
// itself, or one a run writes in its place.
inline bool Same(Unit s, Unit b) {
  if (s == b) return true;
  if (s < 0x80 && s != '.' && s != ',') return false;
  static const Replacements r;
  if (s == r.fullComma) return b == ',' || b == r.fullColon;  // "," and "：" become "，"
  if (s == r.fullStop) return b == r.fullComma || b == '.';   // "说，" → "说。", ". " → "。"
  if (s == '.') return b == ',';                              // "that, " → "that. ", ", said " → ". "
  if (s == ',') return b == ':';                              // ":" → ","
  return false;
}

// StandsForItselfOnly tells whether sentence character `s` stands for no body character but itself
// (see Same).
inline bool StandsForItselfOnly(Unit s) {
  if (s < 0x80) return s != '.' && s != ',';
  static const Replacements r;
  return s != r.fullComma && s != r.fullStop;
}

// Line is the body from byte `lo` to the end of its line (the next CR, or the body's end),
// decoded only as far as the alignment has looked.
class Line {
 public:
  // The line keeps its characters in `buffers`, which keep their room from one line to the next:
  // only the first `count_` entries (and offsets_[count_]) belong to this line.
  Line(ByteView body, std::size_t lo, LineBuffers& buffers)
      : body_(body), next_(lo), units_(buffers.units), offsets_(buffers.offsets) {
    if (offsets_.empty()) offsets_.resize(1);
    offsets_[0] = lo;
  }

  // Has decodes up to character k (from 0 at `lo`) and tells whether the line reaches it.
  bool Has(std::size_t k) { return k < count_ || Decode(k); }
  Unit operator[](std::size_t k) const { return units_[k]; }
  // Units returns the characters decoded so far, from character 0.
  const Unit* Units() const { return units_.data(); }
  // Offset returns the byte offset of character k, for k up to the number decoded.
  std::size_t Offset(std::size_t k) const { return offsets_[k]; }

 private:
  bool Decode(std::size_t k) {
    while (count_ <= k) {
      // Room for eight more characters, grown only when the buffers have never held as many.
      if (units_.size() < count_ + 8) {
        units_.resize(2 * count_ + 64);
        offsets_.resize(2 * count_ + 65);
      }
      // Eight ASCII characters at once where none of them is a CR (a few more than asked for).
      if (next_ + 8 <= body_.size()) {
        const std::uint64_t word = Load8(body_.data() + next_);
        if (((word & kHighBits) | ByteMask(word, '\r')) == 0) {
          for (std::size_t b = 0; b < 8; ++b) {
            units_[count_ + b] = static_cast<unsigned char>(body_[next_ + b]);
            offsets_[count_ + 1 + b] = next_ + b + 1;
          }
          count_ += 8;
          next_ += 8;
          continue;
        }
      }
      if (next_ >= body_.size() || body_[next_] == '\r') return false;
      std::size_t n;
      units_[count_] = UnitAt(body_, next_, n);
      next_ += n;
      offsets_[++count_] = next_;
    }
    return true;
  }

  ByteView body_;
  std::size_t next_;
  std::vector<Unit>& units_;
  std::vector<std::size_t>& offsets_;
  std::size_t count_ = 0;  // characters decoded
};

// Backwards reads the first `n` characters of a line from the last one down.
class Backwards {
 public:
  Backwards(const Line& line, std::size_t n) : line_(line), n_(n) {}
  bool Has(std::size_t k) const { return k < n_; }
  Unit operator[](std::size_t k) const { return line_[n_ - 1 - k]; }
  // EightFrom returns where characters k + 7 down to k stand in the line, in that order (k + 7
  // below n).
  const Unit* EightFrom(std::size_t k) const { return line_.Units() + (n_ - 8 - k); }

 private:
  const Line& line_;
  std::size_t n_;
};

// Agree tells whether sentence characters s[i..i+len) stand for body characters b[k..k+len);
// characters from `core` on need not stand anywhere.
template <class Body>
bool AgreeFrom(const std::vector<Unit>& s, std::size_t core, std::size_t i, Body& b,
               std::size_t k, std::size_t len, std::size_t t) {
  for (; t < len && i + t < core; ++t) {
    if (!b.Has(k + t) || !Same(s[i + t], b[k + t])) return false;
  }
  return true;
}
template <class Body>
inline bool Agree(const std::vector<Unit>& s, std::size_t core, std::size_t i, Body& b,
                  std::size_t k, std::size_t len) {
  // The first character settles most calls: compared here, the others in AgreeFrom.
  if (len == 0 || i >= core) return true;
  if (!b.Has(k) || !Same(s[i], b[k])) return false;
  return AgreeFrom(s, core, i, b, k, len, 1);
}

// EqualMask returns bit k set for every k where units[k] is `c`.
inline std::uint32_t EqualMask(const Unit (&units)[16], Unit c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
  const __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)), wanted);
  const __m128i high =
      _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + 8)), wanted);
  // One byte per unit, then one bit per byte.
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
#else
  std::uint32_t bits = 0;
  for (std::size_t k = 0; k < 16; ++k) bits |= std::uint32_t{units[k] == c} << k;
  return bits;
#endif
}

// Nearby looks for the nearest place to take up the thread again after sentence character i
// and body character k part: passing over at most kMaxSentenceSkip sentence and kMaxBodySkip
// body characters, the next characters must agree, kAgreeUnits of them or as many as the
// sentence has left. With `shortened`, it looks only at the places where fewer agree near the
// sentence's end, having found none of the others before: what it finds is the first place in
// the same order where either many or fewer agree.
template <class Body>
bool Nearby(const std::vector<Unit>& s, std::size_t core, std::size_t& i, Body& b,
            std::size_t& k, bool shortened) {
  const std::size_t m = s.size();
  const std::size_t full = std::min(kAgreeUnits, m - i);
  // Far from the end, as many agree at every place.
  if (shortened && m - i >= kAgreeUnits + kMaxSentenceSkip) return false;
  // The places in the order they are looked at: d = ds + db characters passed over in all, from
  // 1 up, and for each d, ds sentence characters from 0 up; at most kMaxSentenceSkip of the
  // sentence's and kMaxBodySkip of the body's. Place (ds, db) is bit (d - 1) * kSteps + ds.
  constexpr std::size_t kSteps = kMaxSentenceSkip + 1;
  static_assert((kMaxSentenceSkip + kMaxBodySkip) * kSteps <= 64);
  // The body characters a place may open with, read once: b[k + db] for db below `have`.
  constexpr std::size_t kWindow = kMaxBodySkip + 1;
  static_assert(kWindow <= 16);
  Unit window[16] = {};
  std::size_t have = 0;
  while (have < kWindow && b.Has(k + have)) {
    window[have] = b[k + have];
    ++have;
  }
  std::uint64_t places = 0;
  for (std::size_t ds = 0; ds <= kMaxSentenceSkip && i + ds < m; ++ds) {
    const std::size_t len = std::min(kAgreeUnits, m - i - ds);
    // Fewer agree for a larger ds only; those places are looked at only when shortened.
    if (len < full && !shortened) break;
    if (len == full && shortened) continue;
    // Where s[i + ds] stands for the body character, or everywhere past the characters that must
    // stand.
    std::uint32_t opens = 0;
    if (i + ds >= core) {
      opens = (1u << kWindow) - 1;
    } else if (const Unit c = s[i + ds]; StandsForItselfOnly(c)) {
      opens = EqualMask(window, c) & ((1u << have) - 1);
    } else {
      for (std::size_t db = 0; db < have; ++db) opens |= std::uint32_t{Same(c, window[db])} << db;
    }
    if (ds == 0) opens &= ~1u;  // d is at least 1
    for (; opens != 0; opens &= opens - 1) {
      const auto db = static_cast<std::size_t>(std::countr_zero(opens));
      places |= std::uint64_t{1} << ((ds + db - 1) * kSteps + ds);
    }
  }
  for (; places != 0; places &= places - 1) {
    const auto bit = static_cast<std::size_t>(std::countr_zero(places));
    const std::size_t ds = bit % kSteps, db = bit / kSteps + 1 - ds;
    // What Agree tells, its first character already compared.
    if (i + ds < core &&
        !AgreeFrom(s, core, i + ds, b, k + db, std::min(kAgreeUnits, m - i - ds), 1)) {
      continue;
    }
    i += ds;
    k += db;
    return true;
  }
  return false;
}

struct Pass {
  std::size_t matched = 0;  // sentence characters found
  std::size_t last = 0;     // the body character of the last one found
  std::size_t lastAt = 0;   // and its place in the sentence
  std::size_t dropped = 0;  // body characters of bracket pairs passed over
};

// The bracket pairs trimming removes with what they hold, from an opening bracket to the first
// closing one after it; a backward walk meets them the other way round.
struct Brackets {
  explicit Brackets(bool forward) {
    const Unit full[2] = {UnitOf(Gbk("（")), UnitOf(Gbk("）"))};
    open[0] = full[forward ? 0 : 1];
    close[0] = full[forward ? 1 : 0];
    open[1] = forward ? '(' : ')';
    close[1] = forward ? ')' : '(';
  }
  Unit open[2], close[2];
};

// PairEnd returns the body character after the bracket pair that opens at k, or nothing when k
// opens none or it does not close within kFarUnits characters.
template <class Body>
std::optional<std::size_t> PairEnd(Body& b, std::size_t k, const Brackets& brackets) {
  for (int kind = 0; kind < 2; ++kind) {
    if (b[k] != brackets.open[kind]) continue;
    for (std::size_t x = k + 1; x < k + kFarUnits && b.Has(x); ++x) {
      if (b[x] == brackets.close[kind]) return x + 1;
    }
  }
  return std::nullopt;
}

// EqualRun returns how many of the sentence characters s[i..i+8) equal the body characters from
// k, one for one, before the first that does not (8 when all do); 0 when fewer than eight are
// left on either side. A Line, and a Line read backwards, are compared eight at a time.
#if defined(__SSE2__)
// EqualLanes returns how many of the eight characters of `sentence` and `body` agree, from the
// first, before the first that does not.
inline std::size_t EqualLanes(__m128i sentence, __m128i body) {
  const auto differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(sentence, body))) & 0xFFFFu;
  return differ == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(differ)) / 2;
}

inline __m128i EightUnits(const Unit* units) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

inline std::size_t EqualRun(const std::vector<Unit>& s, std::size_t i, Line& b, std::size_t k) {
  if (i + 8 > s.size() || !b.Has(k + 7)) return 0;
  return EqualLanes(EightUnits(s.data() + i), EightUnits(b.Units() + k));
}

inline std::size_t EqualRun(const std::vector<Unit>& s, std::size_t i, Backwards& b,
                            std::size_t k) {
  if (i + 8 > s.size() || !b.Has(k + 7)) return 0;
  // Last one first: each half reversed, then the halves swapped.
  const __m128i body = _mm_shuffle_epi32(
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(EightUnits(b.EightFrom(k)), 0x1B), 0x1B), 0x4E);
  return EqualLanes(EightUnits(s.data() + i), body);
}
#else
template <typename Body>
std::size_t EqualRun(const std::vector<Unit>&, std::size_t, Body&, std::size_t) {
  return 0;  // without SSE2 every character is compared one by one
}
#endif

// Align walks sentence `s` from character i and body `b` from character k in step, and returns
// how many sentence characters it found. Where they part, it passes over a bracket pair of the
// body when the sentence goes on after it; else it takes up the thread again nearby (Nearby), or
// at the next place within kFarUnits body characters where kAgreeUnits of the sentence's next
// characters stand (a dropped remark), or nearby with fewer characters agreeing; a sentence
// character found nowhere is passed over. Characters from `core` on are looked for only where the
// walk stands. It stops at the end of either, or when more than a quarter of the sentence (and
// kMaxSentenceSkip) was found nowhere.
template <class Body>
Pass Align(const std::vector<Unit>& s, std::size_t core, std::size_t i, Body& b, std::size_t k,
           const Brackets& brackets) {
  Pass pass;
  const std::size_t m = s.size();
  std::size_t missed = 0;
  while (i < m && b.Has(k)) {
    // Where they agree character for character, a run of them at once.
    if (const std::size_t run = EqualRun(s, i, b, k); run != 0) {
      pass.matched += run;
      pass.last = k + run - 1;
      pass.lastAt = i + run - 1;
      i += run;
      k += run;
      continue;
    }
    if (Same(s[i], b[k])) {
      ++pass.matched;
      pass.last = k;
      pass.lastAt = i;
      ++i;
      ++k;
      continue;
    }
    if (const auto after = PairEnd(b, k, brackets);
        after && (i >= core || Agree(s, core, i, b, *after, std::min(kAgreeUnits, m - i)))) {
      pass.dropped += *after - k;
      k = *after;
      continue;
    }
    if (i >= core) break;  // a closing stop written in for a line break
    if (Nearby(s, core, i, b, k, false)) continue;
    bool found = false;
    if (m - i >= kAgreeUnits) {
      for (std::size_t x = k + kMaxBodySkip + 1; x < k + kFarUnits && b.Has(x); ++x) {
        if (Agree(s, core, i, b, x, kAgreeUnits)) {
          k = x;
          found = true;
          break;
        }
      }
    }
    if (found || Nearby(s, core, i, b, k, true)) continue;
    ++i;
    if (++missed > m / 4 + kMaxSentenceSkip) break;  // not the place: too much of it is missing
  }
  return pass;
}

// AgreeAt tells whether sentence characters s[j..j+len) stand for the body characters from byte
// p on, within p's line, passing over bracket pairs of the body the sentence does not hold.
bool AgreeAt(ByteView body, std::size_t p, const std::vector<Unit>& s, std::size_t j,
             std::size_t len) {
  for (std::size_t t = 0; t < len;) {
    if (p >= body.size() || body[p] == '\r') return false;
    std::size_t n;
    const Unit u = UnitAt(body, p, n);
    if (Same(s[j + t], u)) {
      ++t;
      p += n;
      continue;
    }
    if (t == 0) return false;
    static const Brackets kForward(true);
    if (u != kForward.open[0] && u != kForward.open[1]) return false;
    LineBuffers buffers;
    Line line(body, p, buffers);
    line.Has(0);
    const auto after = PairEnd(line, 0, kForward);
    if (!after) return false;
    line.Has(*after);
    p = line.Offset(*after);
  }
  return true;
}

// SecondMayAgree is false when the stretch s[j..j+len) cannot stand with its second character at
// byte `second`: an ASCII byte there that it does not stand for and that opens no bracket pair
// (AgreeAt settles every other case).
inline bool SecondMayAgree(ByteView body, std::size_t second, const std::vector<Unit>& s,
                           std::size_t j, std::size_t len) {
  if (len < 2 || second >= body.size()) return true;
  const auto b = static_cast<unsigned char>(body[second]);
  return b >= 0x80 || b == '(' || Same(s[j + 1], b);
}

// Placement is a sentence placed on the body.
struct Placement {
  std::size_t matched = 0;  // sentence characters found
  std::size_t extra = 0;    // body characters in the span that stand for none of them, apart
                            // from bracket pairs
  ByteSpan span;

  bool BetterThan(const Placement& other) const {
    return matched != other.matched ? matched > other.matched : extra < other.extra;
  }
};

// Place aligns the sentence onto the line of the body where its seed stands (at byte `seed`,
// sentence character j): forwards from the seed for the earliest end, then backwards from that
// end, no further back than `from`, for the latest start.
Placement Place(ByteView body, std::size_t from, std::size_t seed, std::size_t j,
                const Sentence& sentence, LineBuffers& buffers) {
  static const Brackets kForward(true), kBackward(false);
  std::size_t lo = seed;
  while (lo > from && body[lo - 1] != '\n') --lo;
  // lo and the seed are character starts: both are reached by stepping over whole characters
  // from the span before, and a line feed is never part of a two-byte character.
  Line line(body, lo, buffers);
  std::size_t k0 = 0;
  while (line.Has(k0) && line.Offset(k0) < seed) ++k0;
  const Pass forward = Align(sentence.units, sentence.core, j, line, k0, kForward);
  if (forward.matched == 0) return {};
  // Backwards from the last character found: a closing stop not found is not looked for.
  const std::size_t upTo = forward.lastAt + 1 < sentence.units.size() ? sentence.core
                                                                       : sentence.units.size();
  std::vector<Unit>& reversed = buffers.reversed;
  reversed.assign(sentence.units.rend() - static_cast<std::ptrdiff_t>(upTo),
                  sentence.units.rend());
  Backwards back(line, forward.last + 1);
  const Pass backward = Align(reversed, reversed.size(), 0, back, 0, kBackward);
  if (backward.matched == 0) return {};
  const std::size_t start = forward.last - backward.last;
  const std::size_t units = backward.last + 1;
  return {backward.matched, units - std::min(units, backward.matched + backward.dropped),
          {line.Offset(start), line.Offset(forward.last + 1)}};
}

// AsItStands places a sentence that stands in the body at byte `at` as it is, or as it is but
// for a closing stop written in for the line break there; nothing otherwise.
std::optional<Placement> AsItStands(ByteView body, std::size_t at, ByteView text,
                                    const Sentence& sentence) {
  const ByteView rest = body.substr(at);
  if (rest.starts_with(text)) return Placement{sentence.core, 0, {at, at + text.size()}};
  if (sentence.core == sentence.units.size()) return std::nullopt;
  const std::size_t coreBytes = text.size() - (sentence.units.back() < 0x80 ? 1 : 2);
  if (rest.starts_with(text.substr(0, coreBytes)) &&
      (coreBytes == rest.size() || rest[coreBytes] == '\r')) {
    return Placement{sentence.core, 0, {at, at + coreBytes}};
  }
  return std::nullopt;
}

// Sources returns the body characters sentence character `s` may stand for (see Same), `s`
// first, and how many there are.
std::size_t Sources(Unit s, Unit (&out)[3]) {
  static const Replacements r;
  out[0] = s;
  if (s == r.fullComma) {
    out[1] = ',';
    out[2] = r.fullColon;
    return 3;
  }
  if (s == r.fullStop) {
    out[1] = r.fullComma;
    out[2] = '.';
    return 3;
  }
  if (s == '.' || s == ',') {
    out[1] = s == '.' ? ',' : ':';
    return 2;
  }
  return 1;
}

// Openings tells where one of a sentence's opening stretches stands, as FindSeed looks at each
// character: for every ASCII character, the stretches it may open (bit j for s[j..]); the
// characters of two bytes a stretch may open with, hashed into 64 bits.
class Openings {
 public:
  Openings(const std::vector<Unit>& s, std::size_t seeds, std::size_t len)
      : s_(s), seeds_(seeds), len_(len) {
    for (std::size_t j = 0; j < seeds; ++j) {
      if (StandsForItselfOnly(s[j])) {  // most characters: Sources would give it alone
        Add(s[j], j);
        continue;
      }
      Unit sources[3];
      const std::size_t count = Sources(s[j], sources);
      for (std::size_t a = 0; a < count; ++a) Add(sources[a], j);
    }
  }

  // At returns the stretch of the lowest j that stands at byte p, where character u stands.
  std::optional<Seed> At(ByteView body, std::size_t p, Unit u) const {
    if (u < 0x80) {
      for (unsigned opens = asciiOpens_[u]; opens != 0; opens &= opens - 1) {
        const auto j = static_cast<std::size_t>(std::countr_zero(opens));
        if (SecondAgrees(body, p + 1, j) && AgreeAt(body, p, s_, j, len_)) return Seed{p, j};
      }
      return std::nullopt;
    }
    if ((wide_ & Bit(u)) == 0) return std::nullopt;
    for (std::size_t j = 0; j < seeds_; ++j) {
      if (Same(s_[j], u) && SecondAgrees(body, p + 2, j) && AgreeAt(body, p, s_, j, len_)) {
        return Seed{p, j};
      }
    }
    return std::nullopt;
  }

 private:
  bool SecondAgrees(ByteView body, std::size_t second, std::size_t j) const {
    return SecondMayAgree(body, second, s_, j, len_);
  }

  static std::uint64_t Bit(Unit u) { return std::uint64_t{1} << ((u ^ (u >> 8)) & 63); }
  void Add(Unit u, std::size_t j) {
    if (u < 0x80) {
      asciiOpens_[u] = static_cast<std::uint8_t>(asciiOpens_[u] | 1u << j);
    } else {
      wide_ |= Bit(u);
    }
  }

  const std::vector<Unit>& s_;
  std::size_t seeds_, len_;
  std::uint8_t asciiOpens_[0x80] = {};
  std::uint64_t wide_ = 0;
};

// Anchored is what FindAnchored found: the seed when `settled`, else the character start from
// which the search goes on.
struct Anchored {
  bool settled = false;
  std::optional<Seed> seed;
  std::size_t resume = 0;
};

// FindAnchored looks from byte p (a character start) below `stop` for the first character start
// where an opening stretch stands, when every stretch opens with one of `openers` (characters of
// two bytes, the second not 0): it finds their bytes directly and takes a place where they stand
// only if it starts a character. The byte after an ASCII byte starts a character, and from there
// on the high bytes pair up. It returns what FindSeed returns (settled), or, once the places where
// the bytes stand come too thick for this to pay, a character start from which to look on.
Anchored FindAnchored(ByteView body, std::size_t p, std::size_t stop, const Openings& openings,
                      const Unit* openers, std::size_t openerCount) {
  // A stretch opens below stop, so its first two bytes end by stop + 1.
  const ByteView window = body.substr(0, std::min(body.size(), stop + 1));
  char patterns[3][2];
  std::size_t next[3];  // where each opener's bytes stand next, from `known` on
  for (std::size_t o = 0; o < openerCount; ++o) {
    patterns[o][0] = static_cast<char>(openers[o] >> 8);
    patterns[o][1] = static_cast<char>(openers[o] & 0xFF);
    next[o] = window.find(ByteView(patterns[o], 2), p);
  }
  std::size_t known = p;  // a character start no later than any place still to look at
  std::size_t places = 0;
  while (true) {
    std::size_t q = ByteView::npos;
    for (std::size_t o = 0; o < openerCount; ++o) {
      if (next[o] < known) next[o] = window.find(ByteView(patterns[o], 2), known);
      q = std::min(q, next[o]);
    }
    if (q == ByteView::npos || q >= stop) return {true, std::nullopt, 0};
    // Too many places to look at: the pass over every character costs less.
    if (++places > 32 && (q - p) < 64 * places) return {false, std::nullopt, known};
    std::size_t start = q;
    while (start > known && static_cast<unsigned char>(body[start - 1]) >= 0x80) --start;
    if ((q - start) % 2 == 0) {
      std::size_t n;
      if (const auto seed = openings.At(body, q, UnitAt(body, q, n))) return {true, seed, 0};
      known = q + 2;
    } else {
      known = q + 1;  // q is the second byte of the character at q - 1
    }
  }
}

}  // namespace

void Sentence::Assign(ByteView sentence) {
  static const Unit kFullStop = UnitOf(Gbk("。"));
  text = sentence;
  units.resize(text.size());  // room for every character, then cut to those decoded
  std::size_t count = 0;
  // As UnitAt reads them, and eight ASCII characters at once while eight bytes are left and none
  // of them is high.
  for (std::size_t p = 0; p < text.size();) {
    const auto first = static_cast<unsigned char>(text[p]);
    if (first >= 0x80 && p + 8 <= text.size() &&
        (Load8(text.data() + p) & kHighBits) == kHighBits) {
      // Four characters of two bytes.
      for (std::size_t b = 0; b < 8; b += 2) {
        units[count++] = static_cast<Unit>(static_cast<unsigned char>(text[p + b]) << 8 |
                                           static_cast<unsigned char>(text[p + b + 1]));
      }
      p += 8;
    } else if (first >= 0x80) {
      const bool pair = p + 1 < text.size();
      units[count++] = static_cast<Unit>(first << 8 | (pair ? static_cast<unsigned char>(text[p + 1]) : 0));
      p += pair ? 2 : 1;
    } else if (p + 8 <= text.size() && (Load8(text.data() + p) & kHighBits) == 0) {
      for (std::size_t b = 0; b < 8; ++b) units[count++] = static_cast<unsigned char>(text[p + b]);
      p += 8;
    } else {
      units[count++] = first;
      ++p;
    }
  }
  units.resize(count);
  core = count;
  if (!units.empty() && (units.back() == kFullStop || units.back() == '.')) --core;
  writtenIn.reset();
}

void Sentence::AssignOpening(ByteView sentence) {
  text = sentence;
  units.resize(kOpeningUnits);
  // An opening of ASCII characters only, with more after it: its bytes.
  static_assert(kOpeningUnits >= 8 && kOpeningUnits <= 16);
  if (text.size() > kOpeningUnits &&
      ((Load8(text.data()) | Load8(text.data() + kOpeningUnits - 8)) & kHighBits) == 0) {
    for (std::size_t k = 0; k < kOpeningUnits; ++k) units[k] = static_cast<unsigned char>(text[k]);
    core = kOpeningUnits;
    writtenIn.reset();
    return;
  }
  std::size_t p = 0;
  for (std::size_t k = 0, n; k < kOpeningUnits && p < text.size(); ++k, p += n) {
    units[k] = UnitAt(text, p, n);
  }
  if (p >= text.size()) {
    Assign(sentence);  // no more than kOpeningUnits characters after all
    return;
  }
  core = kOpeningUnits;
  writtenIn.reset();
}

std::size_t Sentence::WrittenIn() {
  if (!writtenIn) {
    // " is " counts 2, "  not " 4 and " said." 1, every time it stands (overlaps too). Each opens
    // with a space and no two open alike, so each space opens at most one of them: the spaces
    // are found eight bytes at a time (a byte marked after a space may be none, and is looked at).
    std::size_t count = 0;
    auto countAt = [this, &count](std::size_t at) {
      const ByteView rest = text.substr(at);
      if (rest.starts_with(" is ")) {
        count += 2;
      } else if (rest.starts_with("  not ")) {
        count += 4;
      } else if (rest.starts_with(" said.")) {
        count += 1;
      }
    };
    std::size_t p = 0;
    for (; p + 8 <= text.size(); p += 8) {
      for (std::uint64_t spaces = ByteMask(Load8(text.data() + p), ' '); spaces != 0;
           spaces &= spaces - 1) {
        countAt(p + static_cast<std::size_t>(std::countr_zero(spaces)) / 8);
      }
    }
    for (; p < text.size(); ++p) {
      if (text[p] == ' ') countAt(p);
    }
    writtenIn = count;
  }
  return *writtenIn;
}

std::optional<Seed> FindSeed(ByteView body, std::size_t from, std::size_t stop,
                             const Sentence& sentence, std::size_t seedCount) {
  const std::vector<Unit>& s = sentence.units;
  const std::size_t len = std::min(kSeedUnits, sentence.core);
  const std::size_t seeds = std::min(seedCount, sentence.core - len + 1);
  // For every ASCII character, the stretches it may open (bit j for s[j..]); the characters of
  // two bytes a stretch may open with, hashed into 64 bits, to pass over the others quickly.
  std::uint8_t asciiOpens[0x80] = {};
  std::uint64_t wide = 0;
  auto bit = [](Unit u) { return std::uint64_t{1} << ((u ^ (u >> 8)) & 63); };
  auto add = [&](Unit u, std::size_t j) {
    if (u < 0x80) {
      asciiOpens[u] = static_cast<std::uint8_t>(asciiOpens[u] | 1u << j);
    } else {
      wide |= bit(u);
    }
  };
  static_assert(kSeedCount <= 8);
  for (std::size_t j = 0; j < seeds; ++j) {
    Unit sources[3];
    const std::size_t count = Sources(s[j], sources);
    for (std::size_t a = 0; a < count; ++a) add(sources[a], j);
  }
  for (std::size_t p = from, n; p < stop; p += n) {
    const Unit u = UnitAt(body, p, n);
    if (u < 0x80) {
      for (unsigned opens = asciiOpens[u]; opens != 0; opens &= opens - 1) {
        const auto j = static_cast<std::size_t>(std::countr_zero(opens));
        if (AgreeAt(body, p, s, j, len)) return Seed{p, j};
      }
      continue;
    }
    if ((wide & bit(u)) == 0) continue;
    for (std::size_t j = 0; j < seeds; ++j) {
      if (Same(s[j], u) && AgreeAt(body, p, s, j, len)) return Seed{p, j};
    }
  }
  return std::nullopt;
}

std::optional<Seed> SeedAt(ByteView body, std::size_t p, const Sentence& sentence,
                           unsigned which) {
  static_assert(kSeedCount <= 8);
  const std::vector<Unit>& s = sentence.units;
  std::size_t n;
  const Unit u = UnitAt(body, p, n);
  for (which &= (1u << kSeedCount) - 1; which != 0; which &= which - 1) {
    const auto j = static_cast<std::size_t>(std::countr_zero(which));
    if (Same(s[j], u) && SecondMayAgree(body, p + n, s, j, kSeedUnits) &&
        AgreeAt(body, p, s, j, kSeedUnits)) {
      return Seed{p, j};
    }
  }
  return std::nullopt;
}

void SeedSearch::Mark(std::uint16_t pair) {
  // Stored as MarkedAt reads two bytes from memory.
  const unsigned char bytes[2] = {static_cast<unsigned char>(pair >> 8),
                                  static_cast<unsigned char>(pair & 0xFF)};
  std::uint16_t index;
  std::memcpy(&index, bytes, 2);
  pairs_[index] = 1;
  marked_.push_back(index);
}

std::optional<Seed> SeedSearch::Find(ByteView body, std::size_t from, std::size_t stop,
                                     const Sentence& sentence, std::size_t seedCount) {
  const std::vector<Unit>& s = sentence.units;
  const std::size_t len = std::min(kSeedUnits, sentence.core);
  const std::size_t seeds = std::min(seedCount, sentence.core - len + 1);
  // A sentence mostly opens within a few characters of where the search starts: those are
  // looked at one by one, before anything is set up for a longer search.
  const Openings openings(s, seeds, len);
  std::size_t p = from;
  for (std::size_t k = 0, n; k < kNearUnits && p < stop; ++k, p += n) {
    if (const auto seed = openings.At(body, p, UnitAt(body, p, n))) return seed;
  }
  if (p >= stop) return std::nullopt;

  // A stretch that opens only with one of a few characters of two bytes (a sentence cut inside a
  // character opens with one no character of the body begins with) is looked for by their bytes.
  Unit openers[3];
  std::size_t openerCount = 0;
  bool fewWide = true;
  for (std::size_t j = 0; j < seeds && fewWide; ++j) {
    Unit sources[3];
    const std::size_t count = Sources(s[j], sources);
    for (std::size_t a = 0; a < count && fewWide; ++a) {
      // A character of two bytes whose second byte is 0 is read like a lone first byte.
      if (sources[a] < 0x80 || (sources[a] & 0xFF) == 0) {
        fewWide = false;
      } else if (std::find(openers, openers + openerCount, sources[a]) == openers + openerCount) {
        if (openerCount == std::size(openers)) {
          fewWide = false;
        } else {
          openers[openerCount++] = sources[a];
        }
      }
    }
  }
  if (fewWide) {
    const Anchored anchored = FindAnchored(body, p, stop, openings, openers, openerCount);
    if (anchored.settled) return anchored.seed;
    p = anchored.resume;
  }

  // The pairs of bytes a character where a stretch opens may begin with: a character of two
  // bytes itself; an ASCII character with the first byte of the character after it, which stands
  // for the stretch's second one or opens a bracket pair the stretch passes over.
  static const Brackets kForward(true);
  if (pairs_.empty()) pairs_.assign(std::size_t{1} << 16, 0);
  for (const std::uint16_t index : marked_) pairs_[index] = 0;
  marked_.clear();
  for (std::size_t j = 0; j < seeds; ++j) {
    Unit first[3], second[3];
    const std::size_t firsts = Sources(s[j], first);
    const std::size_t seconds = len < 2 ? 0 : Sources(s[j + 1], second);
    for (std::size_t a = 0; a < firsts; ++a) {
      if (first[a] >= 0x80) {
        Mark(first[a]);
        continue;
      }
      const auto high = static_cast<std::uint16_t>(first[a] << 8);
      if (len < 2) {
        for (unsigned next = 0; next < 0x100; ++next) Mark(static_cast<std::uint16_t>(high | next));
        continue;
      }
      for (std::size_t b = 0; b < seconds; ++b) {
        Mark(static_cast<std::uint16_t>(high | (second[b] < 0x80 ? second[b] : second[b] >> 8)));
      }
      Mark(static_cast<std::uint16_t>(high | kForward.open[1]));
      Mark(static_cast<std::uint16_t>(high | kForward.open[0] >> 8));
    }
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
  // Eight bytes at a time while they and the byte after them are in the body: all ASCII, eight
  // characters; all high, four characters of two bytes; else one character.
  while (p + 8 <= stop && p + 8 < body.size()) {
    std::uint64_t word;
    std::memcpy(&word, bytes + p, 8);
    const std::uint64_t high = word & kHighBits;
    if (high == 0 || high == kHighBits) {
      const std::size_t step = high == 0 ? 1 : 2;
      unsigned hits = 0;
      for (std::size_t i = 0; i < 8; i += step) hits |= unsigned{MarkedAt(bytes + p + i)} << i;
      for (; hits != 0; hits &= hits - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(hits));
        std::size_t n;
        if (const auto seed = openings.At(body, p + i, UnitAt(body, p + i, n))) return seed;
      }
      p += 8;
      continue;
    }
    std::size_t n;
    const Unit u = UnitAt(body, p, n);
    if (MarkedAt(bytes + p)) {
      if (const auto seed = openings.At(body, p, u)) return seed;
    }
    p += n;
  }
  for (std::size_t n; p < stop; p += n) {
    if (const auto seed = openings.At(body, p, UnitAt(body, p, n))) return seed;
  }
  return std::nullopt;
}

std::optional<ByteSpan> InTurn(ByteView body, std::size_t at, const Sentence& sentence) {
  std::size_t p = at;
  for (std::size_t i = 0, n; i < sentence.units.size(); ++i, p += n) {
    if (p >= body.size() || body[p] == '\r') {
      if (i == sentence.core) break;  // a closing stop written in for the line break
      return std::nullopt;
    }
    if (!Same(sentence.units[i], UnitAt(body, p, n))) return std::nullopt;
  }
  return ByteSpan{at, p};
}

std::optional<ByteSpan> PlaceSentence(ByteView body, std::size_t from, Sentence& sentence,
                                      SeedSearch* search, LineBuffers* buffers,
                                      const std::optional<std::optional<Seed>>& first) {
  // The first place where all of the sentence stands and nothing else (what the run wrote in
  // and out aside), or else the best of the places where most of it stands, up to a little
  // after the first of them.
  Placement best;
  std::size_t scan = from;
  std::size_t stop = from + std::min(kSeedScanBytes, body.size() - from);
  for (int attempt = 0; attempt < kPlacementTries; ++attempt) {
    // Another place than the first one found opens as the sentence does.
    const std::size_t seedCount = attempt == 0 ? kSeedCount : 1;
    const std::optional<Seed> seed =
        attempt == 0 && first ? *first
        : search            ? search->Find(body, scan, stop, sentence, seedCount)
                            : FindSeed(body, scan, stop, sentence, seedCount);
    if (!seed) break;
    if (attempt == 0 && seed->opens == 0) {
      if (const auto asItStands = AsItStands(body, seed->at, sentence.text, sentence)) {
        best = *asItStands;
        break;
      }
    }
    const Placement placed = [&] {
      if (buffers != nullptr) return Place(body, from, seed->at, seed->opens, sentence, *buffers);
      LineBuffers own;
      return Place(body, from, seed->at, seed->opens, sentence, own);
    }();
    if (placed.BetterThan(best)) best = placed;
    // All of it stands, but for what the run wrote in: this is the place.
    if ((best.matched >= sentence.core && best.extra == 0) ||  // so without counting
        (best.matched + sentence.WrittenIn() >= sentence.core &&
         best.extra <= sentence.WrittenIn())) {
      break;
    }
    if (4 * best.matched >= 3 * sentence.core) {
      const std::size_t further = best.span.end + 4 * sentence.units.size() + kBetterPlaceBytes;
      stop = std::min(stop, std::min(further, body.size()));
    }
    // Look again from the next character: the sentence may open inside what this place held.
    std::size_t n;
    UnitAt(body, seed->at, n);
    scan = seed->at + n;
  }
  // A place where not even half of the sentence stands is not where it came from; taking it
  // would push every later sentence past its own.
  if (best.matched == 0 || 2 * best.matched < sentence.core) return std::nullopt;
  return best.span;
}

std::optional<ByteSpan> PlaceStop(ByteView body, std::size_t from, Unit stop) {
  std::size_t p = from;
  while (p + 1 < body.size() && body[p] == '\r' && body[p + 1] == '\n') p += 2;
  for (std::size_t n; p < body.size() && body[p] != '\r'; p += n) {
    if (Same(stop, UnitAt(body, p, n))) return ByteSpan{p, p + n};
  }
  return std::nullopt;
}


}  // namespace sumvelo::spans
