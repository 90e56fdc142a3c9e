// Placing one sentence of a run on the body it was cut from: the alignment behind SentenceSpans
// and SentenceSpansLiteral (see sentence_spans.h for what a span is). Internal to run/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "run/sentence_spans.h"
#include "text/byte_text.h"

namespace sumvelo::spans {

// A character as one number: an ASCII byte as itself, a two-byte character as its bytes (first
// byte high), a lone first byte at the end of a text as that byte shifted up.
using Unit = std::uint16_t;

// UnitAt returns the character at byte `p` of `t` (p inside t) and sets `length` to its bytes:
// 1 for an ASCII byte or a first byte that ends the text, else 2.
inline Unit UnitAt(ByteView t, std::size_t p, std::size_t& length) {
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

// Opening stretches: a sentence is looked for where one of its first kSeedCount stretches of
// kSeedUnits characters stands.
constexpr std::size_t kSeedUnits = 4;
constexpr std::size_t kSeedCount = 8;
// How far after the span before a sentence's opening is looked for.
constexpr std::size_t kSeedScanBytes = std::size_t{1} << 16;

// Sentence is a sentence's characters and how many of them must stand in the body: all but a
// closing full stop, which may have been written in for a line break. One Sentence is refilled
// for every sentence of a table, so that its characters need no allocation of their own.
struct Sentence {
  // Assign decodes all of `sentence`.
  void Assign(ByteView sentence);
  // AssignOpening decodes only the first kOpeningUnits characters when the sentence has more,
  // and then sets `core` to kOpeningUnits: enough to look for its opening stretches, which are
  // the same as after Assign. A sentence no longer than that is decoded whole, as by Assign.
  static constexpr std::size_t kOpeningUnits = kSeedCount + kSeedUnits;
  void AssignOpening(ByteView sentence);

  // WrittenIn returns how many of the characters that must stand the English rules may have
  // written in: "'s " became " is ", "'t " "  not ", and "said, " " said.", so "is", two spaces
  // and "no", and a space have no counterpart, and the apostrophes stand for nothing. Counted
  // once, and only for a sentence that does not stand in the body as it is.
  std::size_t WrittenIn();

  ByteView text;
  std::vector<Unit> units;
  std::size_t core = 0;  // characters that must stand in the body

 private:
  std::optional<std::size_t> writtenIn;
};

// Seed is where an opening stretch of a sentence stands: byte `at` of the body, and the sentence
// character `opens` it begins with.
struct Seed {
  std::size_t at = 0;
  std::size_t opens = 0;
};

// FindSeed returns the first character start from `from` (a character start) below `stop` where
// one of the sentence's opening stretches stands, the one of the lowest `opens` there, or nothing.
// The stretches are s[j..j+len) for j below seedCount (at most kSeedCount) and below core-len+1,
// all of length len = min(kSeedUnits, core); they stand where each character stands for a body
// character within the line, passing over bracket pairs of the body after the first one. It looks
// at every character in turn.
std::optional<Seed> FindSeed(ByteView body, std::size_t from, std::size_t stop,
                             const Sentence& sentence, std::size_t seedCount);

// SeedAt returns what FindSeed returns with kSeedCount seeds when it looks at the character start
// `p` alone (from p below the end of that character), for a sentence of at least kSeedCount +
// kSeedUnits - 1 characters that must stand: the opening stretch of the lowest `opens` that
// stands there, or nothing. It looks only at the stretches s[j..] of `which` (bit j), which must
// hold every stretch whose first character stands for the one at p.
std::optional<Seed> SeedAt(ByteView body, std::size_t p, const Sentence& sentence,
                           unsigned which);

// SeedSearch returns what FindSeed returns. It looks at the first few characters one by one, as
// FindSeed does; past those it passes over the characters where no opening stretch can begin
// eight bytes at a time, by a table of the pairs of bytes such a character may begin with. One
// SeedSearch serves every sentence of a table.
class SeedSearch {
 public:
  std::optional<Seed> Find(ByteView body, std::size_t from, std::size_t stop,
                           const Sentence& sentence, std::size_t seedCount);

 private:
  // Mark marks the pair of bytes `pair` (the first in the high byte); MarkedAt tells whether the
  // two bytes from `at` are marked.
  void Mark(std::uint16_t pair);
  bool MarkedAt(const unsigned char* at) const {
    std::uint16_t twoBytes;  // both bytes as they stand in memory: the table's order
    std::memcpy(&twoBytes, at, 2);
    return pairs_[twoBytes] != 0;
  }

  // One for every pair, made when a search first needs it: most tables of a short article never
  // do.
  std::vector<std::uint8_t> pairs_;
  std::vector<std::uint16_t> marked_;  // where in pairs_ the sentence at hand marked
};

// InTurn returns the span of `sentence` (decoded whole) at byte `at` of `body` when its characters
// stand for the body's characters one after another from there, within the line: all of them, or
// all that must stand when the line ends after those. This is where PlaceSentence places it when
// it finds its first opening at `at`, opening with the sentence's first character. Nothing
// otherwise.
std::optional<ByteSpan> InTurn(ByteView body, std::size_t at, const Sentence& sentence);

// LineBuffers holds the characters of the line a sentence is aligned on, and the sentence's
// characters from the last one down, so that they can be kept from one placement to the next.
struct LineBuffers {
  std::vector<Unit> units;
  std::vector<std::size_t> offsets;
  std::vector<Unit> reversed;
};

// PlaceSentence returns the span of `sentence` (decoded whole, core above 0) in `body`, searched
// for after byte `from` (a character start) as SentenceSpans describes, or nothing. With
// `search`, it looks for openings through it, else through FindSeed; with `buffers`, it aligns
// in those, else in buffers of each alignment's own; with `first`, that is where the first
// opening was already found from `from` (nothing when there is none).
std::optional<ByteSpan> PlaceSentence(ByteView body, std::size_t from, Sentence& sentence,
                                      SeedSearch* search, LineBuffers* buffers,
                                      const std::optional<std::optional<Seed>>& first);

// PlaceStop returns the span of a sentence that is the full stop `stop` alone (what is left of a
// line holding only a bracketed remark): the first character that `stop` stands for on the line
// that `from` ends, or after the line breaks there on the next one; nothing when that line has
// none and the stop was written in for its line break.
std::optional<ByteSpan> PlaceStop(ByteView body, std::size_t from, Unit stop);

}  // namespace sumvelo::spans
