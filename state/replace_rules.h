// ReplaceRule lists: the text-processing stages are fixed, ordered lists of replace-all rules
// over the working text. Tables are written as UTF-8 text and converted to GBK once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "text/byte_text.h"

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

// GbkRules is a rule list in the bytes the stages compare.
using GbkRules = std::vector<std::pair<ByteText, ByteText>>;

// ToGbkRules converts each rule's texts with Gbk (text/gbk_literal.h), keeping the order.
GbkRules ToGbkRules(std::span<const ReplaceRule> rules);

// ApplyRules applies each rule to the result of the rules before it, in order, and returns the
// final text. A rule that stands twice runs twice.
ByteText ApplyRules(ByteText text, const GbkRules& rules);

}  // namespace sumvelo
