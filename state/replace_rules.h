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
    std::vector<std::uint16_t> stopWordRules;
    std::vector<std::uint16_t> stopWordGroupRules;
    // kStopWords: the number of lists for words that begin with a byte below b (b up to 128;
    // every stop word begins with a byte below 0x80).
    std::vector<std::uint16_t> stopWordGroupStart;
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
    std::vector<std::uint16_t> stopWordLengths;
    // StopWordGroup returns the list of b and k, which must have rules: the lists stand by b,
    // then by k.
    std::size_t StopWordGroup(unsigned char b, std::size_t k) const {
      return stopWordGroupStart[b] + BitCount16(stopWordLengths[b] & ((1u << k) - 1));
    }
    // BitCount16 counts the set bits of x (below 2^16) without a call.
    static std::size_t BitCount16(unsigned x) {
      x = x - ((x >> 1) & 0x5555u);
      x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
      x = (x + (x >> 4)) & 0x0F0Fu;
      return (x + (x >> 8)) & 0x1Fu;
    }
    bool dropsLoneLeadByte = false;  // a rule of one byte: a lone first byte at the end goes
    int halvings = 0;                // kRuns: how many times each run is halved
  };

 private:
  void Build();  // makes the passes of rules_

  GbkRules owned_;                       // the copy of the list, for the first form
  std::vector<GbkRuleView> ownedViews_;  // views of owned_
  std::span<const GbkRuleView> rules_;   // the list
  std::vector<Step> steps_;
};

}  // namespace sumvelo
