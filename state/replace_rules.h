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
// at compile time for a fixed list (kRulePlan below): these tests read the rules.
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
// ReplaceText per rule.
ByteText ApplyRules(ByteText text, GbkRuleSpan rules);
ByteText ApplyRules(ByteText text, std::span<const GbkRuleView> rules);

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
    // rules to try at a character start whose first byte is b, in order.
    std::vector<std::vector<int>> byFirstByte;
    // kStopWords: the rules of list g, those whose word begins with the same byte b and has the
    // same number of bytes k (g = StopWordGroup(b, k)), in order, are
    // stopWordRules[stopWordGroupRules[g]] up to stopWordRules[stopWordGroupRules[g + 1]].
    // These tables and the two below are views of one table that FillStopWordTables makes.
    std::span<const std::uint16_t> stopWordRules;
    std::span<const std::uint16_t> stopWordGroupRules;
    // kStopWords: the number of lists for words that begin with a byte below b (b up to 128;
    // every stop word begins with a byte below 0x80).
    std::span<const std::uint16_t> stopWordGroupStart;
    // kTogether without anchors: 1 when some rule's from-text begins with b.
    std::vector<unsigned char> opens;
    // kTogether without anchors: bit 256 * b + c set when some rule's from-text begins with
    // bytes b, c (or is the one byte b).
    std::vector<std::uint64_t> secondBytes;
    bool SecondByteFits(unsigned char b, unsigned char c) const {
      return (secondBytes[b * 4 + c / 64] >> (c % 64)) & 1;
    }
    // kTogether, when every rule has an ASCII byte to look for (else empty): rule r can match
    // at i only where byte anchors[r].byte stands at i + anchors[r].offset.
    struct Anchor {
      std::size_t offset;
      unsigned char byte;
    };
    std::vector<Anchor> anchors;
    // kWindows: the rules (index, offset of the anchor) whose from-text holds `byte` there, and
    // how far around a from-text the rules can change the text.
    struct AnchorGroup {
      unsigned char byte;
      std::vector<std::pair<std::size_t, std::size_t>> rules;
    };
    std::vector<AnchorGroup> anchorGroups;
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
    int halvings = 0;                // kRuns: how many times each run is halved
  };

  // One pass of a list, as PlanPasses cuts it: the kind and the rules [at, at + count).
  struct Plan {
    Step::Kind kind;
    std::size_t at, count;
    friend constexpr bool operator==(const Plan&, const Plan&) = default;
  };

  // This form takes the passes already cut and the stop-word passes' tables already filled:
  // `plan` must be what PlanPasses makes of `rules`, and `stopWordTables` what
  // FillStopWordTables makes of the rules of each of its stop-word passes, one after the other
  // (kRulePlan<kList> and kStopWordTables<kList> for kGbkRules<kList>). All must outlive it.
  RulePass(std::span<const GbkRuleView> rules, std::span<const Plan> plan,
           std::span<const std::uint16_t> stopWordTables);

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

 private:
  void Build();                              // makes the passes of rules_
  // Make makes the passes of a plan of rules_, the stop-word passes with the given tables, or
  // with tables it fills (kept in ownedTables_) when none are given.
  void Make(std::span<const Plan> plan, std::span<const std::uint16_t> stopWordTables);
  std::vector<std::vector<std::uint16_t>> ownedTables_;

  GbkRules owned_;                       // the copy of the list, for the first form
  std::vector<GbkRuleView> ownedViews_;  // views of owned_
  std::span<const GbkRuleView> rules_;   // the list
  std::vector<Step> steps_;
};

namespace replace_rules_detail {

template <const auto& kRules>
consteval std::size_t PlannedPasses() {
  std::size_t n = 0;
  RulePass::PlanPasses(kRules, [&](RulePass::Step::Kind, std::size_t, std::size_t) { ++n; });
  return n;
}

template <const auto& kRules>
consteval std::array<RulePass::Plan, PlannedPasses<kRules>()> PlanOf() {
  std::array<RulePass::Plan, PlannedPasses<kRules>()> plan{};
  std::size_t k = 0;
  RulePass::PlanPasses(kRules, [&](RulePass::Step::Kind kind, std::size_t at, std::size_t count) {
    plan[k++] = {kind, at, count};
  });
  return plan;
}

template <const auto& kRules, const auto& kPlan>
consteval std::size_t StopWordTablesSize() {
  std::size_t n = 0;
  for (const RulePass::Plan& pass : kPlan) {
    if (pass.kind == RulePass::Step::kStopWords) n += RulePass::StopWordTableSize(pass.count);
  }
  return n;
}

template <const auto& kRules, const auto& kPlan>
consteval std::array<std::uint16_t, StopWordTablesSize<kRules, kPlan>()> StopWordTablesOf() {
  std::array<std::uint16_t, StopWordTablesSize<kRules, kPlan>()> tables{};
  std::size_t at = 0;
  for (const RulePass::Plan& pass : kPlan) {
    if (pass.kind != RulePass::Step::kStopWords) continue;
    RulePass::FillStopWordTables(std::span<const GbkRuleView>(kRules).subspan(pass.at, pass.count),
                                 tables.data() + at);
    at += RulePass::StopWordTableSize(pass.count);
  }
  return tables;
}

}  // namespace replace_rules_detail

// kRulePlan<kList> is RulePass::PlanPasses of kGbkRules<kList>, and kStopWordTables<kList> the
// tables of its stop-word passes, worked out at compile time: RulePass(kGbkRules<kList>,
// kRulePlan<kList>, kStopWordTables<kList>) reads no rule to cut the list into passes and
// fills no stop-word table.
template <const auto& kList>
inline constexpr auto kRulePlan = replace_rules_detail::PlanOf<kGbkRules<kList>>();

template <const auto& kList>
inline constexpr auto kStopWordTables =
    replace_rules_detail::StopWordTablesOf<kGbkRules<kList>, kRulePlan<kList>>();

}  // namespace sumvelo
