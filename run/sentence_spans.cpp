#include "run/sentence_spans.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "state/workspace.h"
#include "text/gbk_literal.h"
#include "text/numbers.h"

namespace sumvelo {
namespace {

// A character as one number: an ASCII byte as itself, a two-byte character as its bytes (first
// byte high), a lone first byte at the end of a text as that byte shifted up.
using Unit = std::uint16_t;

// How far the alignment looks when a sentence character does not stand where it is expected.
constexpr std::size_t kAgreeUnits = 5;       // characters that must agree to take up the thread
constexpr std::size_t kMaxSentenceSkip = 4;  // sentence characters the run may have written in
constexpr std::size_t kMaxBodySkip = 8;      // body characters looked past before searching
constexpr std::size_t kFarUnits = 4096;      // how far a dropped remark is searched past
constexpr std::size_t kSeedUnits = 4;        // characters in an opening stretch
constexpr std::size_t kSeedCount = 8;        // opening stretches tried when placing a sentence
constexpr int kPlacementTries = 8;           // placements tried when too little agrees
constexpr std::size_t kSeedScanBytes = std::size_t{1} << 16;  // after the span before
constexpr std::size_t kBetterPlaceBytes = 256;  // and 4 bytes a character: looked past a good place

Unit UnitOf(ByteView character) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() < 2) return first;
  return static_cast<Unit>(first << 8 | static_cast<unsigned char>(character[1]));
}

// UnitAt decodes the character at byte `p` of `t` and sets `length` to its bytes.
Unit UnitAt(ByteView t, std::size_t p, std::size_t& length) {
  const auto b = static_cast<unsigned char>(t[p]);
  if (b < 0x80) {
    length = 1;
    return b;
  }
  if (p + 1 >= t.size()) {
    length = 1;
    return static_cast<Unit>(b << 8);
  }
  length = 2;
  return static_cast<Unit>(b << 8 | static_cast<unsigned char>(t[p + 1]));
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

// Line is the body from byte `lo` to the end of its line (the next CR, or the body's end),
// decoded only as far as the alignment has looked.
class Line {
 public:
  Line(ByteView body, std::size_t lo) : body_(body), next_(lo) { offsets_.push_back(lo); }

  // Has decodes up to character k (from 0 at `lo`) and tells whether the line reaches it.
  bool Has(std::size_t k) {
    while (units_.size() <= k) {
      if (next_ >= body_.size() || body_[next_] == '\r') return false;
      std::size_t n;
      units_.push_back(UnitAt(body_, next_, n));
      next_ += n;
      offsets_.push_back(next_);
    }
    return true;
  }
  Unit operator[](std::size_t k) const { return units_[k]; }
  // Offset returns the byte offset of character k, for k up to the number decoded.
  std::size_t Offset(std::size_t k) const { return offsets_[k]; }

 private:
  ByteView body_;
  std::size_t next_;
  std::vector<Unit> units_;
  std::vector<std::size_t> offsets_;
};

// Backwards reads the first `n` characters of a line from the last one down.
class Backwards {
 public:
  Backwards(const Line& line, std::size_t n) : line_(line), n_(n) {}
  bool Has(std::size_t k) const { return k < n_; }
  Unit operator[](std::size_t k) const { return line_[n_ - 1 - k]; }

 private:
  const Line& line_;
  std::size_t n_;
};

// Sentence is a sentence's characters and how many of them must stand in the body: all but a
// closing full stop, which may have been written in for a line break. One Sentence is refilled
// for every sentence of a table, so that its characters need no allocation of their own.
struct Sentence {
  void Assign(ByteView sentence) {
    static const Unit kFullStop = UnitOf(Gbk("。"));
    text = sentence;
    units.resize(text.size());  // room for every character, then cut to those decoded
    std::size_t count = 0;
    for (std::size_t p = 0, n; p < text.size(); p += n) units[count++] = UnitAt(text, p, n);
    units.resize(count);
    core = count;
    if (!units.empty() && (units.back() == kFullStop || units.back() == '.')) --core;
    writtenIn.reset();
  }

  // WrittenIn returns how many of the characters that must stand the English rules may have
  // written in: "'s " became " is ", "'t " "  not ", and "said, " " said.", so "is", two spaces
  // and "no", and a space have no counterpart, and the apostrophes stand for nothing. Counted
  // once, and only for a sentence that does not stand in the body as it is.
  std::size_t WrittenIn() {
    if (!writtenIn) {
      std::size_t count = 0;
      for (const auto& [what, each] : {std::pair<std::string_view, std::size_t>{" is ", 2},
                                       {"  not ", 4}, {" said.", 1}}) {
        for (std::size_t at = text.find(what); at != std::string_view::npos;
             at = text.find(what, at + 1)) {
          count += each;
        }
      }
      writtenIn = count;
    }
    return *writtenIn;
  }

  ByteView text;
  std::vector<Unit> units;
  std::size_t core = 0;  // characters that must stand in the body

 private:
  std::optional<std::size_t> writtenIn;
};

// Agree tells whether sentence characters s[i..i+len) stand for body characters b[k..k+len);
// characters from `core` on need not stand anywhere.
template <class Body>
bool Agree(const std::vector<Unit>& s, std::size_t core, std::size_t i, Body& b, std::size_t k,
           std::size_t len) {
  for (std::size_t t = 0; t < len && i + t < core; ++t) {
    if (!b.Has(k + t) || !Same(s[i + t], b[k + t])) return false;
  }
  return true;
}

// Nearby looks for the nearest place to take up the thread again after sentence character i
// and body character k part: passing over at most kMaxSentenceSkip sentence and kMaxBodySkip
// body characters, the next characters must agree, kAgreeUnits of them or as many as the
// sentence has left. With `shortened`, it also takes fewer near the sentence's end.
template <class Body>
bool Nearby(const std::vector<Unit>& s, std::size_t core, std::size_t& i, Body& b,
            std::size_t& k, bool shortened) {
  const std::size_t m = s.size();
  const std::size_t full = std::min(kAgreeUnits, m - i);
  for (std::size_t d = 1; d <= kMaxSentenceSkip + kMaxBodySkip; ++d) {
    for (std::size_t ds = 0; ds <= std::min(d, kMaxSentenceSkip) && i + ds < m; ++ds) {
      const std::size_t db = d - ds;
      const std::size_t len = std::min(kAgreeUnits, m - i - ds);
      if (db > kMaxBodySkip || (len < full && !shortened)) continue;
      if (Agree(s, core, i + ds, b, k + db, len)) {
        i += ds;
        k += db;
        return true;
      }
    }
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
  static const Brackets kForward(true);
  for (std::size_t t = 0; t < len;) {
    if (p >= body.size() || body[p] == '\r') return false;
    std::size_t n;
    const Unit u = UnitAt(body, p, n);
    if (Same(s[j + t], u)) {
      ++t;
      p += n;
      continue;
    }
    if (t == 0 || (u != kForward.open[0] && u != kForward.open[1])) return false;
    Line line(body, p);
    line.Has(0);
    const auto after = PairEnd(line, 0, kForward);
    if (!after) return false;
    line.Has(*after);
    p = line.Offset(*after);
  }
  return true;
}

// FindSeed returns the first byte from `from` up to `stop` where one of the sentence's opening
// stretches stands, with the sentence character it opens with, or nothing. The stretches are
// s[j..j+len) for j below seedCount (at most kSeedCount), all of the same length: kSeedUnits, or all the characters
// that must stand when there are fewer.
std::optional<std::pair<std::size_t, std::size_t>> FindSeed(ByteView body, std::size_t from,
                                                            std::size_t stop,
                                                            const Sentence& sentence,
                                                            std::size_t seedCount) {
  const std::vector<Unit>& s = sentence.units;
  const std::size_t len = std::min(kSeedUnits, sentence.core);
  const std::size_t seeds = std::min(seedCount, sentence.core - len + 1);
  // For every ASCII character, the stretches it may open (bit j for s[j..]); the characters of
  // two bytes a stretch may open with, hashed into 64 bits, to pass over the others quickly.
  static const Replacements r;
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
    add(s[j], j);
    if (s[j] == r.fullComma) {
      add(',', j);
      add(r.fullColon, j);
    }
    if (s[j] == r.fullStop) {
      add(r.fullComma, j);
      add('.', j);
    }
    if (s[j] == '.') add(',', j);
    if (s[j] == ',') add(':', j);
  }
  for (std::size_t p = from, n; p < stop; p += n) {
    const Unit u = UnitAt(body, p, n);
    if (u < 0x80) {
      for (unsigned opens = asciiOpens[u]; opens != 0; opens &= opens - 1) {
        const auto j = static_cast<std::size_t>(std::countr_zero(opens));
        if (AgreeAt(body, p, s, j, len)) return std::pair(p, j);
      }
      continue;
    }
    if ((wide & bit(u)) == 0) continue;
    for (std::size_t j = 0; j < seeds; ++j) {
      if (Same(s[j], u) && AgreeAt(body, p, s, j, len)) return std::pair(p, j);
    }
  }
  return std::nullopt;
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
                const Sentence& sentence) {
  static const Brackets kForward(true), kBackward(false);
  std::size_t lo = seed;
  while (lo > from && body[lo - 1] != '\n') --lo;
  // lo and the seed are character starts: both are reached by stepping over whole characters
  // from the span before, and a line feed is never part of a two-byte character.
  Line line(body, lo);
  std::size_t k0 = 0;
  while (line.Has(k0) && line.Offset(k0) < seed) ++k0;
  const Pass forward = Align(sentence.units, sentence.core, j, line, k0, kForward);
  if (forward.matched == 0) return {};
  // Backwards from the last character found: a closing stop not found is not looked for.
  const std::size_t upTo = forward.lastAt + 1 < sentence.units.size() ? sentence.core
                                                                       : sentence.units.size();
  const std::vector<Unit> reversed(sentence.units.rend() - static_cast<std::ptrdiff_t>(upTo),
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

// PlaceStop places a sentence that is a full stop alone (what is left of a line holding only a
// bracketed remark): on the first stop of the line that `from` ends or the next one, or nowhere
// when that line has none and the stop was written in for its line break.
std::optional<ByteSpan> PlaceStop(ByteView body, std::size_t from, Unit stop) {
  std::size_t p = from;
  while (p + 1 < body.size() && body[p] == '\r' && body[p + 1] == '\n') p += 2;
  for (std::size_t n; p < body.size() && body[p] != '\r'; p += n) {
    if (Same(stop, UnitAt(body, p, n))) return ByteSpan{p, p + n};
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::optional<ByteSpan>> SentenceSpans(ByteView body, const WorkTable& sentences) {
  const int rows = sentences.RowCount();
  std::vector<std::optional<ByteSpan>> spans(static_cast<std::size_t>(rows));
  // The sentences that are not empty, by sequence number, then row; each keeps its text, so that
  // the table is read once, in row order.
  struct Entry {
    int seq;
    int row;
    ByteView text;
  };
  std::vector<Entry> order;
  for (int r = 0; r < rows; ++r) {
    const ByteView text = sentences.CellView(r, kSentenceColumn);
    if (!text.empty()) order.push_back({TextToInteger(sentences.CellView(r, kSequenceColumn)), r, text});
  }
  std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
    return a.seq != b.seq ? a.seq < b.seq : a.row < b.row;
  });

  std::size_t from = 0;  // the end of the span before
  Sentence sentence;
  for (const auto& [seq, row, text] : order) {
    sentence.Assign(text);
    std::optional<ByteSpan>& span = spans[static_cast<std::size_t>(row)];
    if (sentence.core == 0) {
      span = PlaceStop(body, from, sentence.units[0]);
      if (span) from = span->end;
      continue;
    }
    // The first place where all of the sentence stands and nothing else (what the run wrote in
    // and out aside), or else the best of the places where most of it stands, up to a little
    // after the first of them.
    Placement best;
    std::size_t scan = from;
    std::size_t stop = from + std::min(kSeedScanBytes, body.size() - from);
    for (int attempt = 0; attempt < kPlacementTries; ++attempt) {
      // Another place than the first one found opens as the sentence does.
      const auto seed = FindSeed(body, scan, stop, sentence, attempt == 0 ? kSeedCount : 1);
      if (!seed) break;
      if (attempt == 0 && seed->second == 0) {
        if (const auto asItStands = AsItStands(body, seed->first, text, sentence)) {
          best = *asItStands;
          break;
        }
      }
      const Placement placed = Place(body, from, seed->first, seed->second, sentence);
      if (placed.BetterThan(best)) best = placed;
      // All of it stands, but for what the run wrote in: this is the place.
      if (best.matched + sentence.WrittenIn() >= sentence.core &&
          best.extra <= sentence.WrittenIn()) {
        break;
      }
      if (4 * best.matched >= 3 * sentence.core) {
        const std::size_t further = best.span.end + 4 * sentence.units.size() + kBetterPlaceBytes;
        stop = std::min(stop, std::min(further, body.size()));
      }
      // Look again from the next character: the sentence may open inside what this place held.
      std::size_t n;
      UnitAt(body, seed->first, n);
      scan = seed->first + n;
    }
    // A place where not even half of the sentence stands is not where it came from; taking it
    // would push every later sentence past its own.
    if (best.matched == 0 || 2 * best.matched < sentence.core) continue;
    span = best.span;
    from = best.span.end;
  }
  return spans;
}

std::string LineBreaks(std::string_view text) {
  std::string breaks;
  // A plain byte loop: find_first_of with a set of two looks each byte up in the set through a
  // call, which cost more than the rest of reading a body.
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c != '\r' && c != '\n') continue;
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      breaks += "\r\n";
      ++at;
    } else {
      breaks += c;
    }
  }
  return breaks;
}

std::vector<std::optional<CodePointSpan>> ToCallerSpans(
    ByteView body, std::string_view original, const std::vector<std::optional<ByteSpan>>& spans) {
  // Every span edge as (byte offset, is an end, entry), walked through in byte order.
  struct Edge {
    std::size_t offset;
    bool end;
    std::size_t entry;
  };
  std::vector<Edge> edges;
  for (std::size_t e = 0; e < spans.size(); ++e) {
    if (!spans[e]) continue;
    edges.push_back({spans[e]->start, false, e});
    edges.push_back({spans[e]->end, true, e});
  }
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return a.offset < b.offset; });

  std::vector<std::optional<CodePointSpan>> out(spans.size());
  long long counted = 0;       // code points wholly or partly before byte p
  bool inside = false;         // byte p is inside the code point counted last
  std::size_t originalAt = 0;  // where to look for the original's next line break
  auto settle = [&](const Edge& edge) {
    // A start inside a code point moves to its beginning; an end inside one, to its end.
    const long long at = inside && !edge.end ? counted - 1 : counted;
    std::optional<CodePointSpan>& span = out[edge.entry];
    if (!span) span.emplace();
    (edge.end ? span->end : span->start) = at;
  };
  std::size_t next = 0;  // the next edge to settle
  for (std::size_t p = 0, n;; p += n) {
    while (next < edges.size() && edges[next].offset <= p) settle(edges[next++]);
    if (next == edges.size() || p >= body.size()) break;
    const Unit u = UnitAt(body, p, n);
    if (inside) {
      inside = false;  // the second half of a four-byte character, or the LF of one line break
    } else if (u == '\r' && p + 1 < body.size() && body[p + 1] == '\n') {
      // One line break of the original: CR LF counts two code points, LF or a lone CR one (then
      // the engine's LF is inside it).
      const std::size_t at = original.find_first_of("\r\n", originalAt);
      const bool crlf = at == std::string_view::npos ||
                        (original[at] == '\r' && at + 1 < original.size() &&
                         original[at + 1] == '\n');
      originalAt = at == std::string_view::npos ? original.size() : at + (crlf ? 2 : 1);
      ++counted;
      inside = !crlf;
    } else {
      ++counted;
      const auto second = static_cast<unsigned char>(u & 0xFF);
      inside = u >= 0x8100 && second >= 0x30 && second <= 0x39;  // a four-byte character
    }
  }
  // Edges past the end of the body (spans that do not belong to it) settle at its end.
  while (next < edges.size()) settle(edges[next++]);
  return out;
}

}  // namespace sumvelo
