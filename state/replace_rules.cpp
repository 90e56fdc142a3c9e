#include "state/replace_rules.h"

#include <cstring>

#include "text/gbk_literal.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

// The characters of `text`, or nothing when it ends in a lone first byte.
std::optional<std::vector<ByteView>> Characters(ByteView text) {
  std::vector<ByteView> chars;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + len > text.size()) return std::nullopt;
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

// CanOverlap is true when a text can hold a match of `a` and a match of `b` (both starting on
// character starts) that share at least one character: some shift of one against the other
// makes the characters they share equal. Containment counts.
bool CanOverlap(const std::vector<ByteView>& a, const std::vector<ByteView>& b) {
  const auto na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
  for (int shift = -(nb - 1); shift <= na - 1; ++shift) {  // b starts at a's character `shift`
    bool same = true;
    for (int k = std::max(0, shift); k < std::min(na, shift + nb) && same; ++k) {
      same = a[k] == b[k - shift];
    }
    if (same) return true;
  }
  return false;
}

bool IsStopWordRule(const std::pair<ByteText, ByteText>& rule) {
  const ByteText& from = rule.first;
  if (rule.second != " " || from.size() < 3 || from.front() != ' ' || from.back() != ' ') {
    return false;
  }
  for (std::size_t k = 1; k + 1 < from.size(); ++k) {
    const auto b = static_cast<unsigned char>(from[k]);
    if (b <= ' ' || b >= 0x80) return false;
  }
  return true;
}

bool IsHalvingRule(const std::pair<ByteText, ByteText>& rule) {
  const ByteText& x = rule.second;
  if (x.empty() || x.size() > 2 || rule.first != x + x) return false;
  const auto chars = Characters(x);
  return chars && chars->size() == 1;
}

// The number of rules from `at` that are the same halving rule.
std::size_t HalvingRunLength(const GbkRules& rules, std::size_t at) {
  std::size_t k = at;
  while (k < rules.size() && IsHalvingRule(rules[k]) && rules[k] == rules[at]) ++k;
  return k - at;
}

// ---------------------------------------------------------------------------------------------
// The passes.

void Append(ByteText& out, ByteView text, std::size_t from, std::size_t to) {
  out.append(text.data() + from, to - from);
}

ByteText RunTogether(const RulePass::Step& step, ByteView t) {
  const std::size_t n = t.size();
  ByteText out;
  std::size_t i = 0, copyFrom = 0;
  bool changed = false;
  while (i < n) {
    const auto b = static_cast<unsigned char>(t[i]);
    const std::vector<int>& candidates = step.byFirstByte[b];
    bool matched = false;
    for (int r : candidates) {
      const ByteText& from = step.rules[r].first;
      if (n - i >= from.size() && std::memcmp(t.data() + i, from.data(), from.size()) == 0) {
        if (!changed) out.reserve(n + n / 8);
        changed = true;
        Append(out, t, copyFrom, i);
        out.append(step.rules[r].second);
        i += from.size();
        copyFrom = i;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (IsLeadByte(b)) {
      if (i + 1 >= n) {  // a lone first byte at the end
        if (step.dropsLoneLeadByte) {
          Append(out, t, copyFrom, i);
          return out;
        }
        break;
      }
      i += 2;
    } else {
      i += 1;
    }
  }
  if (!changed) return ByteText(t);
  Append(out, t, copyFrom, n);
  return out;
}

ByteText RunHalvings(const RulePass::Step& step, ByteView t) {
  const ByteView x = step.rules[0].second;
  const std::size_t n = t.size();
  ByteText out;
  out.reserve(n);
  std::size_t i = 0, copyFrom = 0;
  while (i < n) {
    if (t.substr(i, x.size()) == x) {
      std::size_t run = 0, end = i;
      while (t.substr(end, x.size()) == x) {
        ++run;
        end += x.size();
      }
      std::size_t keep = run;
      for (int h = 0; h < step.halvings; ++h) keep = (keep + 1) / 2;
      Append(out, t, copyFrom, i);
      for (std::size_t k = 0; k < keep; ++k) out.append(x);
      i = copyFrom = end;
      continue;
    }
    i += IsLeadByte(static_cast<unsigned char>(t[i])) ? 2 : 1;
  }
  if (copyFrom < n) Append(out, t, copyFrom, n);
  return out;
}

// A stretch " w1 w2 … wk " of stop words between single spaces: each rule " w " removes, left to
// right, every word w whose leading space no earlier removal of the same rule has taken.
ByteText RunStopWords(const RulePass::Step& step, ByteView t) {
  const std::size_t n = t.size();
  auto isStopWord = [&](ByteView w) {
    for (const auto& rule : step.rules) {
      if (rule.first.size() == w.size() + 2 && ByteView(rule.first).substr(1, w.size()) == w) {
        return true;
      }
    }
    return false;
  };
  auto isWordByte = [](unsigned char b) { return b > ' ' && b < 0x80; };
  ByteText out;
  std::vector<ByteView> words;
  std::vector<bool> gone;
  std::size_t i = 0, copyFrom = 0;
  bool changed = false;
  while (i < n) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b != ' ') {
      i += IsLeadByte(b) ? 2 : 1;
      continue;
    }
    // A stretch of stop words from the space at i.
    words.clear();
    std::size_t j = i;  // the space after the last stop word so far
    while (true) {
      std::size_t k = j + 1;
      while (k < n && isWordByte(static_cast<unsigned char>(t[k]))) ++k;
      if (k == j + 1 || k >= n || t[k] != ' ' || !isStopWord(t.substr(j + 1, k - j - 1))) break;
      words.push_back(t.substr(j + 1, k - j - 1));
      j = k;
    }
    if (words.empty()) {
      ++i;
      continue;
    }
    gone.assign(words.size(), false);
    for (const auto& rule : step.rules) {
      const ByteView w = ByteView(rule.first).substr(1, rule.first.size() - 2);
      bool spaceFree = true;  // the space before the next word that is still there
      for (std::size_t k = 0; k < words.size(); ++k) {
        if (gone[k]) continue;
        if (spaceFree && words[k] == w) {
          gone[k] = true;
          spaceFree = false;  // its space after went with it
        } else {
          spaceFree = true;
        }
      }
    }
    if (!changed) out.reserve(n);
    changed = true;
    Append(out, t, copyFrom, i);
    out.push_back(' ');
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (gone[k]) continue;
      out.append(words[k]);
      out.push_back(' ');
    }
    i = copyFrom = j + 1;
  }
  if (!changed) return ByteText(t);
  Append(out, t, copyFrom, n);
  return out;
}

ByteText RunSingle(const RulePass::Step& step, ByteText text) {
  const auto& [from, to] = step.rules[0];
  // Nothing to replace and, for a rule of more than one byte, no lone first byte to drop.
  if (from.size() >= 2 && FindText(text, from, false) == -1) return text;
  return ReplaceText(text, from, to);
}

}  // namespace

GbkRules ToGbkRules(std::span<const ReplaceRule> rules) {
  GbkRules out;
  out.reserve(rules.size());
  for (const ReplaceRule& r : rules) out.emplace_back(Gbk(r.from), Gbk(r.to));
  return out;
}

ByteText ApplyRules(ByteText text, const GbkRules& rules) {
  for (const auto& [from, to] : rules) text = ReplaceText(text, from, to);
  return text;
}

RulePass::RulePass(const GbkRules& rules) {
  std::size_t at = 0;
  while (at < rules.size()) {
    Step step{};
    if (const std::size_t k = HalvingRunLength(rules, at); k >= 2) {
      step.kind = Step::kRuns;
      step.rules.assign(rules.begin() + at, rules.begin() + at + k);
      step.halvings = static_cast<int>(k);
      at += k;
    } else if (at + 1 < rules.size() && IsStopWordRule(rules[at]) && IsStopWordRule(rules[at + 1])) {
      step.kind = Step::kStopWords;
      while (at < rules.size() && IsStopWordRule(rules[at])) step.rules.push_back(rules[at++]);
    } else {
      // As many rules as can run together, the first always.
      std::vector<std::vector<ByteView>> froms, tos;
      auto eligible = [&](const std::pair<ByteText, ByteText>& r) {
        return !r.first.empty() && !r.second.empty() && Characters(r.first) && Characters(r.second);
      };
      step.rules.push_back(rules[at]);
      if (eligible(rules[at])) {
        froms.push_back(*Characters(rules[at].first));
        tos.push_back(*Characters(rules[at].second));
        for (std::size_t j = at + 1; j < rules.size() && eligible(rules[j]); ++j) {
          if (HalvingRunLength(rules, j) >= 2) break;
          const auto from = *Characters(rules[j].first);
          bool fits = true;
          for (std::size_t g = 0; g < froms.size() && fits; ++g) {
            fits = !CanOverlap(froms[g], from) && !CanOverlap(tos[g], from);
          }
          if (!fits) break;
          step.rules.push_back(rules[j]);
          froms.push_back(from);
          tos.push_back(*Characters(rules[j].second));
        }
      }
      at += step.rules.size();
      if (step.rules.size() == 1) {
        step.kind = Step::kSingle;
      } else {
        step.kind = Step::kTogether;
        step.byFirstByte.resize(256);
        for (std::size_t r = 0; r < step.rules.size(); ++r) {
          const ByteText& from = step.rules[r].first;
          step.byFirstByte[static_cast<unsigned char>(from[0])].push_back(static_cast<int>(r));
          if (from.size() == 1) step.dropsLoneLeadByte = true;
        }
      }
    }
    steps_.push_back(std::move(step));
  }
}

ByteText RulePass::Apply(ByteText text) const {
  for (const Step& step : steps_) {
    switch (step.kind) {
      case Step::kTogether: text = RunTogether(step, text); break;
      case Step::kRuns: text = RunHalvings(step, text); break;
      case Step::kStopWords: text = RunStopWords(step, text); break;
      case Step::kSingle: text = RunSingle(step, std::move(text)); break;
    }
  }
  return text;
}

}  // namespace sumvelo
