// ReplaceRule lists: the text-processing stages are fixed, ordered lists of replace-all rules
// over the working text. Tables are written as UTF-8 text and converted to GBK once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "text/byte_text.h"
#include "text/gbk_literal.h"
#include "text/primitives.h"

namespace sumvelo {

// One rule: every occurrence of `from` becomes `to` (exact bytes, character starts only, left
// to right, without looking again at what was inserted). Both are UTF-8 program text.
struct ReplaceRule {
  std::string_view from;
  std::string_view to;
};

// JoinRules returns the rows of the given lists one after the other, at compile time, so that a
// run of rules two lists share is written once.
template <std::size_t... N>
constexpr std::array<ReplaceRule, (N + ...)> JoinRules(const ReplaceRule (&... lists)[N]) {
  std::array<ReplaceRule, (N + ...)> out{};
  std::size_t at = 0;
  ((std::copy(lists, lists + N, out.begin() + at), at += N), ...);
  return out;
}

// GbkRules is a rule list in the bytes the stages compare; GbkRuleSpan views one, or a run of
// its rules.
using GbkRules = std::vector<std::pair<ByteText, ByteText>>;
using GbkRuleSpan = std::span<const std::pair<ByteText, ByteText>>;

// GbkRuleView is a rule whose texts are borrowed: from the packed lists below, or from a
// GbkRules that outlives it.
using GbkRuleView = std::pair<ByteView, ByteView>;

// ToGbkRules converts each rule's texts with Gbk (text/gbk_literal.h), keeping the order.
GbkRules ToGbkRules(std::span<const ReplaceRule> rules);

// PackedGbkRules is a rule list converted at compile time: the GBK bytes of every from- and
// to-text one after the other, and their lengths (from, to, from, to, ...).
template <std::size_t Bytes, std::size_t Rules>
struct PackedGbkRules {
  std::array<char, Bytes> bytes{};
  std::array<unsigned char, 2 * Rules> lengths{};
};

namespace replace_rules_detail {

template <typename List>
consteval std::size_t PackedSize(const List& rules) {
  std::size_t n = 0;
  for (const ReplaceRule& r : rules) n += GbkSize(r.from) + GbkSize(r.to);
  return n;
}

template <std::size_t Bytes, std::size_t Rules, typename List>
consteval PackedGbkRules<Bytes, Rules> Pack(const List& rules) {
  PackedGbkRules<Bytes, Rules> packed;
  std::size_t at = 0, k = 0;
  for (const ReplaceRule& r : rules) {
    for (std::string_view text : {r.from, r.to}) {
      const std::size_t length = GbkSize(text);
      if (length > 255) throw "a rule text too long to pack";
      gbk_literal_detail::Convert(text, [&](char c) { packed.bytes[at++] = c; });
      packed.lengths[k++] = static_cast<unsigned char>(length);
    }
  }
  return packed;
}

template <std::size_t Bytes, std::size_t Rules>
consteval std::array<GbkRuleView, Rules> ViewsOf(const PackedGbkRules<Bytes, Rules>& packed) {
  std::array<GbkRuleView, Rules> views{};
  std::size_t at = 0;
  for (std::size_t r = 0; r < Rules; ++r) {
    const std::size_t from = packed.lengths[2 * r], to = packed.lengths[2 * r + 1];
    views[r] = {ByteView(packed.bytes.data() + at, from), ByteView(packed.bytes.data() + at + from, to)};
    at += from + to;
  }
  return views;
}

}  // namespace replace_rules_detail

// kPackedGbkRules<kList> is the rule list kList (an array of ReplaceRule with static storage)
// converted at compile time.
template <const auto& kList>
inline constexpr auto kPackedGbkRules =
    replace_rules_detail::Pack<replace_rules_detail::PackedSize(kList), std::size(kList)>(kList);

// kGbkRules<kList> is the rule list kList in GBK, worked out at compile time: what
// ToGbkRules(kList) holds, as views of static bytes, without any work or memory at run time.
template <const auto& kList>
inline constexpr auto kGbkRules = replace_rules_detail::ViewsOf(kPackedGbkRules<kList>);

// How a rule list is cut into passes depends on its rules alone, so it can be worked out once,
// at compile time for a fixed list (kRuleSteps below): these tests read the rules.
namespace replace_rules_detail {

// WholeCharacters is true when `text` splits into whole characters, that is, when it does not
// end in a lone first byte.
constexpr bool WholeCharacters(ByteView text) {
  std::size_t i = 0;
  while (i < text.size()) i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  return i == text.size();
}

// OneCharacter is true when `text` is exactly one whole character.
constexpr bool OneCharacter(ByteView text) {
  return text.size() == 1 ? !IsLeadByte(static_cast<unsigned char>(text[0]))
                          : text.size() == 2 && IsLeadByte(static_cast<unsigned char>(text[0]));
}

// AgreesFrom is true when the bytes of `a` from `s` on and those of `b` are equal as far as both
// go. From character starts of both, equal bytes are equal characters.
constexpr bool AgreesFrom(ByteView a, std::size_t s, ByteView b) {
  const std::size_t n = std::min(a.size() - s, b.size());
  for (std::size_t k = 0; k < n; ++k) {  // rule texts are short: no call to memcmp
    if (a[s + k] != b[k]) return false;
  }
  return true;
}

// CanOverlap is true when a text can hold a match of `a` and a match of `b` (both non-empty,
// of whole characters, starting on character starts) that share at least one character: some
// shift of one against the other, by whole characters, makes the characters they share equal.
// Containment counts.
constexpr bool CanOverlap(ByteView a, ByteView b) {
  for (std::size_t s = 0; s < a.size(); s += IsLeadByte(static_cast<unsigned char>(a[s])) ? 2 : 1) {
    if (AgreesFrom(a, s, b)) return true;  // b starts at a's character at s
  }
  for (std::size_t s = IsLeadByte(static_cast<unsigned char>(b[0])) ? 2 : 1; s < b.size();
       s += IsLeadByte(static_cast<unsigned char>(b[s])) ? 2 : 1) {
    if (AgreesFrom(b, s, a)) return true;  // a starts at b's character at s
  }
  return false;
}

constexpr bool IsStopWordRule(const GbkRuleView& rule) {
  const ByteView from = rule.first;
  if (rule.second != " " || from.size() < 3 || from.size() > 17 || from.front() != ' ' ||
      from.back() != ' ') {
    return false;
  }
  for (std::size_t k = 1; k + 1 < from.size(); ++k) {
    const auto b = static_cast<unsigned char>(from[k]);
    if (b <= ' ' || b >= 0x80) return false;
  }
  return true;
}

constexpr bool IsHalvingRule(const GbkRuleView& rule) {
  const ByteView x = rule.second, from = rule.first;
  // The sizes first: most rules fail there.
  if (x.empty() || from.size() != 2 * x.size() || !OneCharacter(x)) return false;
  return from[0] == x[0] && from[x.size()] == x[0] &&
         (x.size() == 1 || (from[1] == x[1] && from[3] == x[1]));
}

// The number of rules from `at` that are the same halving rule.
constexpr std::size_t HalvingRunLength(std::span<const GbkRuleView> rules, std::size_t at) {
  std::size_t k = at;
  while (k < rules.size() && IsHalvingRule(rules[k]) && rules[k] == rules[at]) ++k;
  return k - at;
}

// AsciiAnchor: the rarest byte of `from` is below 0x80. Windows are cut at bytes below 0x80,
// which Chinese text holds few of, so rules looked for by bytes of 0x80 or more keep their own
// passes.
constexpr bool AsciiAnchor(ByteView from) {
  return static_cast<unsigned char>(from[RareByteOffset(from)]) < 0x80;
}

}  // namespace replace_rules_detail

// ApplyRules applies each rule to the result of the rules before it, in order, and returns the
// final text. A rule that stands twice runs twice. It is the literal form of a rule list: one
// ReplaceText per rule. `rules` is any list of (from, to) byte texts: GbkRules, a GbkRuleSpan,
// kGbkRules<kList> or a span of GbkRuleView.
template <typename Rules>
ByteText ApplyRules(ByteText text, const Rules& rules) {
  for (const auto& [from, to] : rules) text = ReplaceText(text, from, to);
  return text;
}

// ApplyFewRules returns ApplyRules(text, rules) for a short text that few of a long list's rules
// touch: a rule of two or more bytes whose from-text FindText does not find leaves the text as it
// is and is passed over without building a new text.
ByteText ApplyFewRules(ByteText text, std::span<const GbkRuleView> rules);

// RulePass is a rule list prepared to run in fewer passes over the text with exactly the meaning
// of ApplyRules. Consecutive rules become one pass when they cannot see each other's work:
// - rules that cannot interact: every from- and to-text a whole number of characters, no
//   to-text empty, no two from-texts able to overlap in a text, and no to-text able to overlap
//   a later rule's from-text (so no rule creates, destroys or shifts a later rule's match); the
//   pass tries them at each character start, left to right;
// - a rule "XX" -> "X" for one character X standing k times in a row: each run of X becomes as
//   long as k halvings (rounding up) leave it;
// - stop-word rules " w " -> " " (w up to 15 ASCII bytes without a space): only stretches of
//   such words between single spaces can change, and each stretch is run through those rules
//   on its own;
// - consecutive rules that fit none of these, all of whole characters with a from-text whose
//   rarest byte is below 0x80: the text changes only within windows around the places where
//   their from-texts stand, and only those windows go through the rules one by one.
// Every other rule is a pass of its own (ReplaceText).
// A pass that looks for its rules by their anchor bytes takes at most this many rules.
inline constexpr std::size_t kMaxAnchoredRules = 12;

class RulePass {
 public:
  // The passes view runs of the list. This form keeps a copy of the list to view: it cannot be
  // copied (a move keeps the views valid).
  explicit RulePass(const GbkRules& rules);
  // This form views `rules`, which must outlive it (kGbkRules lists do).
  explicit RulePass(std::span<const GbkRuleView> rules);
  RulePass(const RulePass&) = delete;
  RulePass& operator=(const RulePass&) = delete;
  RulePass(RulePass&&) = default;
  RulePass& operator=(RulePass&&) = default;

  // Apply returns ApplyRules(text, rules) for the rules given at construction.
  ByteText Apply(ByteText text) const;

  // PassCount is the number of passes Apply makes (for tests and benchmarks).
  int PassCount() const { return static_cast<int>(steps_.size()); }

  // One pass over the text.
  struct Step {
    enum Kind { kTogether, kRuns, kStopWords, kWindows, kSingle } kind;
    std::span<const GbkRuleView> rules;  // the rules of this pass, in order: a run of the list
    // kTogether without anchors (below; the tables of a pass with anchors stay empty): the
    // rules to try at a character start whose first byte is b, in order, are
    // firstByteRules[firstByteStart[b]] up to firstByteRules[firstByteStart[b + 1]].
    std::span<const std::uint16_t> firstByteStart;
    std::span<const std::uint16_t> firstByteRules;
    // kStopWords: the rules of list g, those whose word begins with the same byte b and has the
    // same number of bytes k (g = StopWordGroup(b, k)), in order, are
    // stopWordRules[stopWordGroupRules[g]] up to stopWordRules[stopWordGroupRules[g + 1]].
    // These tables and the two below are views of one table that FillStopWordTables makes.
    std::span<const std::uint16_t> stopWordRules;
    std::span<const std::uint16_t> stopWordGroupRules;
    // kStopWords: the number of lists for words that begin with a byte below b (b up to 128;
    // every stop word begins with a byte below 0x80).
    std::span<const std::uint16_t> stopWordGroupStart;
    // kTogether without anchors: 0 when no rule's from-text begins with b, else 1 + where the
    // row of b begins in secondBytes (rows of four words, in the order the first bytes come in
    // the rules).
    std::span<const std::uint16_t> opens;
    // kTogether without anchors: in the row of b, bit c set when some rule's from-text begins
    // with bytes b, c (or is the one byte b).
    std::span<const std::uint64_t> secondBytes;
    // kTogether, when every rule has an ASCII byte to look for (else empty): rule r can match
    // at i only where byte anchors[r].byte stands at i + anchors[r].offset.
    struct Anchor {
      std::size_t offset;
      unsigned char byte;
    };
    std::span<const Anchor> anchors;
    // kWindows: the rules (index, offset of the anchor) whose from-text holds `byte` there, and
    // how far around a from-text the rules can change the text.
    struct AnchorGroup {
      unsigned char byte;
      std::span<const std::pair<std::size_t, std::size_t>> rules;
    };
    std::span<const AnchorGroup> anchorGroups;
    std::size_t windowReach = 0;
    // kStopWords: at b (below 128), bit k set for a word of k bytes that begins with b.
    std::span<const std::uint16_t> stopWordLengths;
    // StopWordGroup returns the list of b and k, which must have rules: the lists stand by b,
    // then by k.
    std::size_t StopWordGroup(unsigned char b, std::size_t k) const {
      return stopWordGroupStart[b] + BitCount16(stopWordLengths[b] & ((1u << k) - 1));
    }
    // BitCount16 counts the set bits of x (below 2^16) without a call.
    static constexpr std::size_t BitCount16(unsigned x) {
      x = x - ((x >> 1) & 0x5555u);
      x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
      x = (x + (x >> 4)) & 0x0F0Fu;
      return (x + (x >> 8)) & 0x1Fu;
    }
    bool dropsLoneLeadByte = false;  // a rule of one byte: a lone first byte at the end goes
    // kTogether with anchors: every rule's to-text is as long as its from-text, so the text
    // keeps its length and a match can be written over where it stands.
    bool keepsLength = false;
    int halvings = 0;                // kRuns: how many times each run is halved
  };

  // One pass of a list, as PlanPasses cuts it: the kind and the rules [at, at + count).
  struct Plan {
    Step::Kind kind;
    std::size_t at, count;
    friend constexpr bool operator==(const Plan&, const Plan&) = default;
  };

  // This form takes passes made at compile time: `steps` must be kRuleSteps<kList> for
  // `rules` kGbkRules<kList>; both outlive any run.
  RulePass(std::span<const GbkRuleView> rules, std::span<const Step> steps) : rules_(rules), steps_(steps) {}

  // Steps returns the passes, in order (for tests).
  std::span<const Step> Steps() const { return steps_; }

  // StopWordTableSize is the size of the table of a pass of `rules` stop-word rules.
  static constexpr std::size_t StopWordTableSize(std::size_t rules) { return 128 + 129 + 2 * rules + 1; }

  // FillStopWordTables writes the tables of a pass of stop-word rules (each " w " -> " ") into
  // the StopWordTableSize(rules.size()) entries at `out`: the lengths each first byte has
  // (128), then the number of lists before each first byte (129), the start of each list in
  // the rules (one more than there are rules: lists are never empty) and the rules by list,
  // each list in rule order. A rule's list is found by counting the shorter lengths of its
  // first byte.
  static constexpr void FillStopWordTables(std::span<const GbkRuleView> rules, std::uint16_t* out) {
    std::uint16_t* lengths = out;
    std::uint16_t* groupStart = out + 128;
    std::uint16_t* groupRules = groupStart + 129;
    std::uint16_t* byGroup = groupRules + rules.size() + 1;
    for (std::size_t k = 0; k < StopWordTableSize(rules.size()); ++k) out[k] = 0;
    for (const auto& rule : rules) {  // " w "
      lengths[static_cast<unsigned char>(rule.first[1])] |= static_cast<std::uint16_t>(1u << (rule.first.size() - 2));
    }
    for (std::size_t b = 0; b < 128; ++b) {
      groupStart[b + 1] = static_cast<std::uint16_t>(groupStart[b] + (lengths[b] == 0 ? 0 : Step::BitCount16(lengths[b])));
    }
    auto groupOf = [&](const GbkRuleView& rule) {
      const auto b = static_cast<unsigned char>(rule.first[1]);
      return groupStart[b] + Step::BitCount16(lengths[b] & ((1u << (rule.first.size() - 2)) - 1));
    };
    // Counted, then placed; placing moves each list's start to the next one's, and the starts
    // are moved back after.
    const std::size_t groups = groupStart[128];
    for (const auto& rule : rules) ++groupRules[groupOf(rule) + 1];
    for (std::size_t g = 1; g <= groups; ++g) {
      groupRules[g] = static_cast<std::uint16_t>(groupRules[g] + groupRules[g - 1]);
    }
    for (std::size_t r = 0; r < rules.size(); ++r) byGroup[groupRules[groupOf(rules[r])]++] = static_cast<std::uint16_t>(r);
    for (std::size_t g = groups; g > 0; --g) groupRules[g] = groupRules[g - 1];
    groupRules[0] = 0;
  }

  // PlanPasses cuts `rules` into passes as described above and calls add(kind, at, count) for
  // each, in order. It reads the rules only, so it also runs at compile time.
  template <typename Add>
  static constexpr void PlanPasses(std::span<const GbkRuleView> rules, Add add) {
    using namespace replace_rules_detail;
    // Consecutive passes of one rule each, all of whole characters and each with an ASCII byte
    // to look for, become one pass of windows: the run of them seen last is rules [singlesFrom,
    // singlesFrom + singles), handed on when a pass of another kind comes or the list ends.
    std::size_t singlesFrom = 0, singles = 0;
    auto flush = [&] {
      if (singles == 1) add(Step::kSingle, singlesFrom, std::size_t{1});
      if (singles >= 2) add(Step::kWindows, singlesFrom, singles);
      singles = 0;
    };
    std::size_t at = 0;
    while (at < rules.size()) {
      Step::Kind kind;
      std::size_t end = at + 1;  // the rules [at, end) make the pass
      if (const std::size_t k = HalvingRunLength(rules, at); k >= 2) {
        kind = Step::kRuns;
        end = at + k;
      } else if (at + 1 < rules.size() && IsStopWordRule(rules[at]) && IsStopWordRule(rules[at + 1])) {
        kind = Step::kStopWords;
        while (end < rules.size() && IsStopWordRule(rules[end])) ++end;
      } else {
        // As many rules as can run together, the first always.
        auto eligible = [](const GbkRuleView& r) {
          return !r.first.empty() && !r.second.empty() && WholeCharacters(r.first) &&
                 WholeCharacters(r.second);
        };
        if (eligible(rules[at])) {
          for (; end < rules.size() && eligible(rules[end]); ++end) {
            if (HalvingRunLength(rules, end) >= 2) break;
            const ByteView from = rules[end].first;
            bool fits = true;
            for (std::size_t g = at; g < end && fits; ++g) {
              fits = !CanOverlap(rules[g].first, from) && !CanOverlap(rules[g].second, from);
            }
            if (!fits) break;
          }
        }
        kind = end - at == 1 ? Step::kSingle : Step::kTogether;
      }
      const auto& [from, to] = rules[at];
      if (kind == Step::kSingle && !from.empty() && WholeCharacters(from) && WholeCharacters(to) &&
          AsciiAnchor(from)) {
        // A pass of one rule that may join its neighbours in a pass of windows.
        if (singles == 0) singlesFrom = at;
        ++singles;
      } else {
        flush();
        add(kind, at, end - at);
      }
      at = end;
    }
    flush();
  }

  // The passes of a list and their tables as offsets into one pool per kind of entry, so that
  // they can be made at compile time and copied into arrays, or at run time into vectors.
  struct TableRange {
    std::size_t at = 0, size = 0;
  };
  struct StepRecord {
    Step::Kind kind = Step::kSingle;
    std::size_t ruleAt = 0, ruleCount = 0;
    TableRange firstByteStart, firstByteRules, stopWordTable, opens, secondBytes, anchors, anchorGroups;
    std::size_t windowReach = 0;
    bool dropsLoneLeadByte = false;
    bool keepsLength = false;
    int halvings = 0;
  };
  struct GroupRecord {
    unsigned char byte = 0;
    TableRange rules;
  };
  struct Pools {
    std::vector<StepRecord> steps;
    std::vector<std::uint16_t> u16;         // firstByteStart, firstByteRules, opens, stop-word tables
    std::vector<std::uint64_t> u64;         // secondBytes
    std::vector<Step::Anchor> anchors;
    std::vector<GroupRecord> groups;
    std::vector<std::pair<std::size_t, std::size_t>> groupRules;
  };

 private:
  // Take adds `size` entries (zero) to `pool` and returns where they stand.
  template <typename T>
  static constexpr TableRange Take(std::vector<T>& pool, std::size_t size) {
    const TableRange range{pool.size(), size};
    // One by one rather than by resize, which some compilers' constant evaluation rejects.
    for (std::size_t k = 0; k < size; ++k) pool.push_back(T{});
    return range;
  }

  // MakeTogetherTables fills the tables of a pass of rules that run together. Rules anchored
  // on ASCII bytes are found by jumping between their anchors; rules of bytes of 0x80 or more
  // (Chinese punctuation shares its first bytes) by the byte tables, which only such a pass
  // has.
  static constexpr void MakeTogetherTables(std::span<const GbkRuleView> pass, StepRecord& s, Pools& pools) {
    bool anchored = pass.size() <= kMaxAnchoredRules;
    for (const auto& rule : pass) {
      if (rule.first.size() == 1) s.dropsLoneLeadByte = true;
      if (static_cast<unsigned char>(rule.first[RareByteOffset(rule.first)]) >= 0x80) anchored = false;
    }
    if (anchored) {
      s.keepsLength = true;
      for (const auto& rule : pass) s.keepsLength = s.keepsLength && rule.first.size() == rule.second.size();
      s.anchors = {pools.anchors.size(), pass.size()};
      for (const auto& rule : pass) {
        const std::size_t offset = RareByteOffset(rule.first);
        pools.anchors.push_back({offset, static_cast<unsigned char>(rule.first[offset])});
      }
      return;
    }
    s.firstByteStart = Take(pools.u16, 257);
    s.firstByteRules = Take(pools.u16, pass.size());
    s.opens = Take(pools.u16, 256);
    // One row of second bytes for each first byte the rules have.
    std::size_t rows = 0;
    for (std::size_t r = 0; r < pass.size(); ++r) {
      bool seen = false;
      for (std::size_t q = 0; q < r && !seen; ++q) seen = pass[q].first[0] == pass[r].first[0];
      if (!seen) ++rows;
    }
    s.secondBytes = Take(pools.u64, rows * 4);
    // The rules by first byte, each byte's in rule order: counted, then placed.
    std::uint16_t* start = pools.u16.data() + s.firstByteStart.at;
    std::uint16_t* byFirst = pools.u16.data() + s.firstByteRules.at;
    std::uint16_t* opens = pools.u16.data() + s.opens.at;
    std::uint64_t* second = pools.u64.data() + s.secondBytes.at;
    rows = 0;
    for (const auto& rule : pass) {
      const auto first = static_cast<unsigned char>(rule.first[0]);
      if (opens[first] == 0) opens[first] = static_cast<std::uint16_t>(4 * rows++ + 1);
    }
    for (const auto& rule : pass) ++start[static_cast<unsigned char>(rule.first[0]) + 1u];
    for (std::size_t b = 1; b <= 256; ++b) start[b] = static_cast<std::uint16_t>(start[b] + start[b - 1]);
    std::uint16_t placed[256] = {};
    for (std::size_t r = 0; r < pass.size(); ++r) {
      const ByteView from = pass[r].first;
      const auto first = static_cast<unsigned char>(from[0]);
      byFirst[start[first] + placed[first]++] = static_cast<std::uint16_t>(r);
      std::uint64_t* row = second + (opens[first] - 1u);
      if (from.size() == 1) {  // any second byte
        for (int w = 0; w < 4; ++w) row[w] = ~std::uint64_t{0};
        continue;
      }
      const auto b = static_cast<unsigned char>(from[1]);
      row[b / 64] |= std::uint64_t{1} << (b % 64);
    }
  }

  // MakeWindowTables fills the tables of a pass of windows: the rules grouped by their anchor
  // byte, the groups in the order their bytes first come, and how far around a from-text the
  // rules can change the text.
  static constexpr void MakeWindowTables(std::span<const GbkRuleView> pass, StepRecord& s, Pools& pools) {
    std::size_t longest = 0;
    for (const auto& rule : pass) {
      s.windowReach += rule.first.size();
      longest = std::max(longest, rule.first.size());
      if (rule.first.size() == 1) s.dropsLoneLeadByte = true;
    }
    // A margin of one more from-text, for a change that ends a from-text's length away.
    s.windowReach += longest;
    s.anchorGroups.at = pools.groups.size();
    for (std::size_t r = 0; r < pass.size(); ++r) {
      const std::size_t offset = RareByteOffset(pass[r].first);
      const auto byte = static_cast<unsigned char>(pass[r].first[offset]);
      bool seen = false;
      for (std::size_t q = 0; q < r && !seen; ++q) {
        seen = static_cast<unsigned char>(pass[q].first[RareByteOffset(pass[q].first)]) == byte;
      }
      if (seen) continue;
      GroupRecord group{byte, {pools.groupRules.size(), 0}};
      for (std::size_t q = r; q < pass.size(); ++q) {
        const std::size_t o = RareByteOffset(pass[q].first);
        if (static_cast<unsigned char>(pass[q].first[o]) != byte) continue;
        pools.groupRules.emplace_back(q, o);
        ++group.rules.size;
      }
      pools.groups.push_back(group);
    }
    s.anchorGroups.size = pools.groups.size() - s.anchorGroups.at;
  }

 public:
  // MakePools cuts `rules` into passes (PlanPasses) and fills the tables of each.
  static constexpr Pools MakePools(std::span<const GbkRuleView> rules) {
    Pools pools;
    PlanPasses(rules, [&](Step::Kind kind, std::size_t at, std::size_t count) {
      StepRecord s;
      s.kind = kind;
      s.ruleAt = at;
      s.ruleCount = count;
      const std::span<const GbkRuleView> pass = rules.subspan(at, count);
      if (kind == Step::kRuns) s.halvings = static_cast<int>(count);
      if (kind == Step::kStopWords) {
        s.stopWordTable = Take(pools.u16, StopWordTableSize(count));
        FillStopWordTables(pass, pools.u16.data() + s.stopWordTable.at);
      }
      if (kind == Step::kTogether) MakeTogetherTables(pass, s, pools);
      if (kind == Step::kWindows) MakeWindowTables(pass, s, pools);
      pools.steps.push_back(s);
    });
    return pools;
  }

  // StepOf is the pass a record stands for, viewing the rules and the pools at the given
  // places (groups: the anchor groups of the pools, made by GroupOf).
  static constexpr Step StepOf(const StepRecord& s, std::span<const GbkRuleView> rules,
                               const std::uint16_t* u16, const std::uint64_t* u64, const Step::Anchor* anchors,
                               const Step::AnchorGroup* groups) {
    Step step{};
    step.kind = s.kind;
    step.rules = rules.subspan(s.ruleAt, s.ruleCount);
    step.firstByteStart = {u16 + s.firstByteStart.at, s.firstByteStart.size};
    step.firstByteRules = {u16 + s.firstByteRules.at, s.firstByteRules.size};
    if (s.kind == Step::kStopWords) {
      const std::uint16_t* table = u16 + s.stopWordTable.at;
      step.stopWordLengths = {table, 128};
      step.stopWordGroupStart = {table + 128, 129};
      step.stopWordGroupRules = {table + 257, s.ruleCount + 1};
      step.stopWordRules = {table + 258 + s.ruleCount, s.ruleCount};
    }
    step.opens = {u16 + s.opens.at, s.opens.size};
    step.secondBytes = {u64 + s.secondBytes.at, s.secondBytes.size};
    step.anchors = {anchors + s.anchors.at, s.anchors.size};
    step.anchorGroups = {groups + s.anchorGroups.at, s.anchorGroups.size};
    step.windowReach = s.windowReach;
    step.dropsLoneLeadByte = s.dropsLoneLeadByte;
    step.keepsLength = s.keepsLength;
    step.halvings = s.halvings;
    return step;
  }

  // GroupOf is the anchor group a record stands for, its rules viewed in `groupRules`.
  static constexpr Step::AnchorGroup GroupOf(const GroupRecord& g,
                                             const std::pair<std::size_t, std::size_t>* groupRules) {
    return {g.byte, {groupRules + g.rules.at, g.rules.size}};
  }

 private:
  void Build();  // makes the passes of rules_ at run time, into the members below

  GbkRules owned_;                       // the copy of the list, for the first form
  std::vector<GbkRuleView> ownedViews_;  // views of owned_
  std::span<const GbkRuleView> rules_;   // the list
  Pools pools_;                          // the tables of passes made at run time
  std::vector<Step::AnchorGroup> groups_;
  std::vector<Step> ownedSteps_;
  std::span<const Step> steps_;          // the passes: ownedSteps_, or made at compile time
};

namespace replace_rules_detail {

struct PoolSizes {
  std::size_t steps, u16, u64, anchors, groups, groupRules;
};

template <const auto& kRules>
consteval PoolSizes SizesOf() {
  const RulePass::Pools p = RulePass::MakePools(kRules);
  return {p.steps.size(), p.u16.size(), p.u64.size(), p.anchors.size(), p.groups.size(), p.groupRules.size()};
}

template <const auto& kRules>
struct StaticPools {
  static constexpr PoolSizes kSizes = SizesOf<kRules>();
  std::array<RulePass::StepRecord, kSizes.steps> steps{};
  std::array<std::uint16_t, kSizes.u16> u16{};
  std::array<std::uint64_t, kSizes.u64> u64{};
  std::array<RulePass::Step::Anchor, kSizes.anchors> anchors{};
  std::array<RulePass::GroupRecord, kSizes.groups> groups{};
  std::array<std::pair<std::size_t, std::size_t>, kSizes.groupRules> groupRules{};
};

template <const auto& kRules>
consteval StaticPools<kRules> PoolsOf() {
  const RulePass::Pools p = RulePass::MakePools(kRules);
  StaticPools<kRules> out;
  std::copy(p.steps.begin(), p.steps.end(), out.steps.begin());
  std::copy(p.u16.begin(), p.u16.end(), out.u16.begin());
  std::copy(p.u64.begin(), p.u64.end(), out.u64.begin());
  std::copy(p.anchors.begin(), p.anchors.end(), out.anchors.begin());
  std::copy(p.groups.begin(), p.groups.end(), out.groups.begin());
  std::copy(p.groupRules.begin(), p.groupRules.end(), out.groupRules.begin());
  return out;
}

template <const auto& kRules>
inline constexpr StaticPools<kRules> kPools = PoolsOf<kRules>();

template <const auto& kRules>
consteval std::array<RulePass::Step::AnchorGroup, kPools<kRules>.groups.size()> GroupsOf() {
  std::array<RulePass::Step::AnchorGroup, kPools<kRules>.groups.size()> out{};
  for (std::size_t g = 0; g < out.size(); ++g) {
    out[g] = RulePass::GroupOf(kPools<kRules>.groups[g], kPools<kRules>.groupRules.data());
  }
  return out;
}

template <const auto& kRules>
inline constexpr auto kGroups = GroupsOf<kRules>();

template <const auto& kRules>
consteval std::array<RulePass::Step, kPools<kRules>.steps.size()> StepsOf() {
  std::array<RulePass::Step, kPools<kRules>.steps.size()> out{};
  const auto& pools = kPools<kRules>;
  for (std::size_t k = 0; k < out.size(); ++k) {
    out[k] = RulePass::StepOf(pools.steps[k], kRules, pools.u16.data(), pools.u64.data(),
                              pools.anchors.data(), kGroups<kRules>.data());
  }
  return out;
}

template <const auto& kRules>
inline constexpr auto kSteps = StepsOf<kRules>();

}  // namespace replace_rules_detail

// kRuleSteps<kList> are the passes of kGbkRules<kList> with all their tables, made at compile
// time: RulePass(kGbkRules<kList>, kRuleSteps<kList>) reads no rule and fills no table.
template <const auto& kList>
inline constexpr std::span<const RulePass::Step> kRuleSteps = replace_rules_detail::kSteps<kGbkRules<kList>>;

}  // namespace sumvelo
