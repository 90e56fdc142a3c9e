#include "state/replace_rules.h"

#include <cstring>
#include <optional>

#include "text/byte_scan.h"
#include "text/char_starts.h"
#include "text/gbk_literal.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

using namespace replace_rules_detail;

// ---------------------------------------------------------------------------------------------
// The passes. Each returns the text it makes, or nothing when it leaves the text as it is.

void Append(ByteText& out, ByteView text, std::size_t from, std::size_t to) {
  out.append(text.data() + from, to - from);
}

// SameRest compares the bytes at `at` after the first, which the caller has matched, with
// `what`'s; rule texts are short, so a plain loop beats a call to memcmp.
inline bool SameRest(const char* at, ByteView what) {
  for (std::size_t k = 1; k < what.size(); ++k) {
    if (at[k] != what[k]) return false;
  }
  return true;
}

// EndsInLoneLeadByte: the last byte opens a character that the text cuts off.
bool EndsInLoneLeadByte(ByteView t, CharStarts& starts, std::size_t scanned) {
  const std::size_t n = t.size();
  return n > 0 && scanned < n && static_cast<unsigned char>(t[n - 1]) >= 0x80 && starts.Is(n - 1);
}

std::optional<ByteText> RunTogether(const RulePass::Step& step, ByteView t) {
  const std::size_t n = t.size();
  const auto* p = reinterpret_cast<const unsigned char*>(t.data());
  CharStarts starts(t);
  ByteText out;
  std::size_t i = 0, copyFrom = 0;
  bool changed = false;
  // Replaces the match of rule r at i and goes on after it.
  auto replace = [&](int r) {
    if (!changed) out.reserve(n + n / 8);
    changed = true;
    Append(out, t, copyFrom, i);
    out.append(step.rules[static_cast<std::size_t>(r)].second);
    i += step.rules[static_cast<std::size_t>(r)].first.size();
    copyFrom = i;
    starts.Known(i);
  };
  // Where every rule's to-text is as long as its from-text (punctuation made into spaces), the
  // text keeps its length: it is copied once, and each match is written over where it stands.
  bool inPlace = false;  // `out` is the whole text, written over
  auto overwrite = [&](int r) {
    const ByteView to = step.rules[static_cast<std::size_t>(r)].second;
    if (!changed) out.assign(t.data(), n);
    changed = inPlace = true;
    for (std::size_t k = 0; k < to.size(); ++k) out[i + k] = to[k];
    i += step.rules[static_cast<std::size_t>(r)].first.size();
    copyFrom = i;
    starts.Known(i);
  };
  if (!step.anchors.empty()) {
    // Each rule's next candidate: the next place where its anchor byte stands at its offset.
    // The smallest candidate is the next place where some rule can match; the rules that have
    // it are tried there in order, as the one-by-one scan would.
    const std::size_t count = step.rules.size();
    std::size_t next[kMaxAnchoredRules];
    auto advance = [&](std::size_t r, std::size_t from) {
      const RulePass::Step::Anchor& a = step.anchors[r];
      const std::size_t len = step.rules[r].first.size();
      if (n < len || from > n - len) {
        next[r] = ByteView::npos;
        return;
      }
      const void* hit = std::memchr(p + from + a.offset, a.byte, n - len - from + 1);
      next[r] = hit == nullptr ? ByteView::npos
                               : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p) - a.offset;
    };
    for (std::size_t r = 0; r < count; ++r) advance(r, 0);
    while (true) {
      std::size_t h = ByteView::npos;
      for (std::size_t r = 0; r < count; ++r) h = std::min(h, next[r]);
      if (h == ByteView::npos) break;
      i = h;
      int matched = -1;
      if (starts.Is(h)) {
        for (std::size_t r = 0; r < count && matched < 0; ++r) {
          const ByteView from = step.rules[r].first;
          if (next[r] == h && std::memcmp(t.data() + h, from.data(), from.size()) == 0) {
            matched = static_cast<int>(r);
          }
        }
      }
      if (matched >= 0) {
        if (step.keepsLength) {
          overwrite(matched);
        } else {
          replace(matched);
        }
      }
      const std::size_t resume = matched >= 0 ? i : h + 1;
      for (std::size_t r = 0; r < count; ++r) {
        if (next[r] < resume) advance(r, resume);
      }
    }
    i = n;
  } else {
    // Rules of bytes of 0x80 or more: skip to the next byte some rule begins with, and try the
    // rules there when the two bytes fit one and it starts a character.
    const std::uint16_t* opens = step.opens.data();
    const std::uint64_t* second = step.secondBytes.data();
    while (true) {
      std::size_t open = 0;  // opens[p[i]]: where the row of p[i] begins in `second`, plus one
      while (i < n && (open = opens[p[i]]) == 0) ++i;
      if (i >= n) break;
      const unsigned char b = p[i];
      const auto fits = [&](unsigned char c) { return (second[open - 1 + c / 64u] >> (c % 64)) & 1; };
      if ((i + 1 < n && !fits(p[i + 1])) || !starts.Is(i)) {
        ++i;
        continue;
      }
      int matched = -1;
      for (std::size_t k = step.firstByteStart[b]; k < step.firstByteStart[b + 1u]; ++k) {
        const int r = step.firstByteRules[k];
        const ByteView from = step.rules[static_cast<std::size_t>(r)].first;
        if (n - i >= from.size() && SameRest(t.data() + i, from)) {
          matched = r;
          break;
        }
      }
      if (matched >= 0) {
        replace(matched);
      } else {
        i += b >= 0x80 ? 2 : 1;  // a character start: the whole character is no match
      }
    }
  }
  // A rule of one byte drops a lone first byte at the end.
  const std::size_t end =
      step.dropsLoneLeadByte && EndsInLoneLeadByte(t, starts, copyFrom) ? n - 1 : n;
  if (!changed && end == n) return std::nullopt;
  if (inPlace) {
    out.resize(end);  // everything is in place already
    return out;
  }
  Append(out, t, copyFrom, end);
  return out;
}

// NextPair returns the first position at or after i where byte x stands twice in a row, or n.
// Sixteen positions at a time in byte vectors (a GCC and Clang extension), then eight in a
// machine word, then one by one. In a word: the bytes at p and at p + 1 both equal x exactly where the word of
// their differences from x has a zero byte, and the lowest zero byte flagged by the classic
// test is a true one (only bytes above a true zero can be flagged falsely).
std::size_t NextPair(const char* t, std::size_t i, std::size_t n, unsigned char x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  // A lane of `both` is all ones where its byte and the next one are both x.
  using Bytes16 = unsigned char __attribute__((vector_size(16)));
  const Bytes16 xv = Bytes16{} + x;
  for (; i + 17 <= n; i += 16) {
    Bytes16 a, b;
    std::memcpy(&a, t + i, 16);
    std::memcpy(&b, t + i + 1, 16);
    const auto both = (a == xv) & (b == xv);
    std::uint64_t lo, hi;
    std::memcpy(&lo, &both, 8);
    std::memcpy(&hi, reinterpret_cast<const char*>(&both) + 8, 8);
    if ((lo | hi) != 0) {
      return i + static_cast<std::size_t>(lo != 0 ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(hi)) / 8;
    }
  }
  const std::uint64_t xs = kOnes * x;
  for (; i + 9 <= n; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, t + i, 8);
    std::memcpy(&b, t + i + 1, 8);
    const std::uint64_t v = (a ^ xs) | (b ^ xs);
    const std::uint64_t zero = (v - kOnes) & ~v & kHigh;
    if (zero != 0) return i + static_cast<std::size_t>(__builtin_ctzll(zero)) / 8;
  }
  for (; i + 1 < n; ++i) {
    if (static_cast<unsigned char>(t[i]) == x && static_cast<unsigned char>(t[i + 1]) == x) return i;
  }
  return n;
}

std::optional<ByteText> RunHalvings(const RulePass::Step& step, ByteView t) {
  const ByteView x = step.rules[0].second;
  const std::size_t n = t.size();
  // Whether X stands at `at` (X is one character, one or two bytes).
  auto isX = [&](std::size_t at) {
    return at + x.size() <= n && t[at] == x[0] && (x.size() == 1 || t[at + 1] == x[1]);
  };
  CharStarts starts(t);
  ByteText out;
  std::size_t i = 0, copyFrom = 0;
  bool changed = false;
  while (i < n) {
    if (x == " ") {
      // Only a run of two or more can shrink: go straight to the next pair. Spaces stand too
      // often for a jump from one to the next to pay; rarer bytes are looked for one by one.
      i = NextPair(t.data(), i, n, static_cast<unsigned char>(x[0]));
      if (i >= n) break;
    } else {
      const void* hit = std::memchr(t.data() + i, x[0], n - i);
      if (hit == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - t.data());
    }
    // Only a run of two or more can shrink.
    if (!isX(i)) {
      ++i;
      continue;
    }
    if (!isX(i + x.size())) {
      i += x.size() == 1 ? 2 : 1;  // a lone one-byte X: no run starts right after it
      continue;
    }
    if (!starts.Is(i)) {
      ++i;
      continue;
    }
    std::size_t run = 0, end = i;
    while (isX(end)) {
      ++run;
      end += x.size();
    }
    std::size_t keep = run;
    for (int h = 0; h < step.halvings; ++h) keep = (keep + 1) / 2;
    if (keep < run) {
      if (!changed) out.reserve(n);
      changed = true;
      Append(out, t, copyFrom, i);
      for (std::size_t k = 0; k < keep; ++k) out.append(x);
      copyFrom = end;
    }
    i = end;
    starts.Known(i);
  }
  if (!changed) return std::nullopt;
  Append(out, t, copyFrom, n);
  return out;
}

// A stretch " w1 w2 … wk " of stop words between single spaces: each rule " w " removes, left to
// right, every word w whose leading space no earlier removal of the same rule has taken. Only the
// rules whose word stands in the stretch can change it, so only those run over it.
std::optional<ByteText> RunStopWords(const RulePass::Step& step, ByteView t) {
  const std::size_t n = t.size();
  // The rules of the step whose word is `w`, one stop word (several rules may have it): each is
  // passed to `take`, in order, until `take` returns true. Returns whether it did.
  auto anyRuleOf = [&](ByteView w, auto take) {
    const std::size_t g = step.StopWordGroup(static_cast<unsigned char>(w[0]), w.size());
    for (std::size_t k = step.stopWordGroupRules[g]; k < step.stopWordGroupRules[g + 1]; ++k) {
      const int r = step.stopWordRules[k];
      if (SameRest(step.rules[r].first.data() + 1, w) && take(r)) return true;
    }
    return false;
  };
  // Whether some rule of the step has the word `w`, whose first byte and length may spell one.
  auto isStopWord = [&](ByteView w) { return anyRuleOf(w, [](int) { return true; }); };
  // Whether the bytes [from, k) may spell a stop word, by their first byte and length alone.
  const std::uint16_t* lengths = step.stopWordLengths.data();
  auto mayBeStopWord = [&](std::size_t from, std::size_t k) {
    const std::size_t length = k - from;
    const auto first = static_cast<unsigned char>(t[from]);
    return length - 1 < 15 && first < 0x80 && ((lengths[first] >> length) & 1) != 0;
  };
  ByteWalk spaces(t, ' ');  // the spaces are visited in order, each once
  CharStarts starts(t);
  ByteText out;
  std::vector<ByteView> words;
  std::vector<int> rules;            // the rules that meet a word of the stretch
  std::vector<unsigned char> gone;
  std::size_t copyFrom = 0;
  bool changed = false;
  // i is a space; the word after it ends at the next space. A stretch of stop words can begin
  // only at a space whose next word is one.
  std::size_t i = spaces.Next();
  while (i < n) {
    const std::size_t first = spaces.Next();  // the end of the word after i
    if (first >= n) break;                          // the last word is followed by no space
    if (!mayBeStopWord(i + 1, first) || !isStopWord(t.substr(i + 1, first - i - 1))) {
      i = first;
      continue;
    }
    // The stretch: the stop words from i on, each followed by a space.
    words.clear();
    words.push_back(t.substr(i + 1, first - i - 1));
    bool repeats = false;   // some word stands twice in the stretch
    std::size_t j = first;  // the space after the last stop word so far
    std::size_t next;       // the next space from j + 1 on, where the stretch stopped
    while (true) {
      // The bytes up to the next space; a stop word only if they spell one (whose bytes are
      // all word bytes, so no other byte needs a look).
      const std::size_t from = j + 1;
      next = spaces.Next();
      if (next == from || next >= n || !mayBeStopWord(from, next) ||
          !isStopWord(t.substr(from, next - from))) {
        break;
      }
      const ByteView w = t.substr(from, next - from);
      for (ByteView before : words) repeats = repeats || before == w;
      words.push_back(w);
      j = next;
    }
    if (!starts.Is(i)) {
      // The space at i is the second byte of a character: the stretch begins after its first
      // word instead, and is read again from there.
      i = first;
      spaces.Seek(first + 1);
      continue;
    }
    if (!changed) out.reserve(n);
    changed = true;
    if (!repeats) {
      // Every word once (a lone stop word, most often): the only word of each rule still has
      // its leading space when the rule comes to it, so every rule takes its word and the
      // space after it.
      Append(out, t, copyFrom, i + 1);
      copyFrom = j + 1;
      starts.Known(copyFrom);
      i = next;  // where the stretch stopped: the next one can begin there at the earliest
      continue;
    }
    rules.clear();
    for (ByteView w : words) {
      anyRuleOf(w, [&](int r) {
        rules.push_back(r);
        return false;  // every rule of the word
      });
    }
    gone.assign(words.size(), 0);
    {
      std::sort(rules.begin(), rules.end());
      rules.erase(std::unique(rules.begin(), rules.end()), rules.end());
      for (int r : rules) {
        const ByteView from = step.rules[static_cast<std::size_t>(r)].first;
        const ByteView w = ByteView(from).substr(1, from.size() - 2);
        bool spaceFree = true;  // the space before the next word that is still there
        for (std::size_t k = 0; k < words.size(); ++k) {
          if (gone[k]) continue;
          if (spaceFree && words[k] == w) {
            gone[k] = 1;
            spaceFree = false;  // its space after went with it
          } else {
            spaceFree = true;
          }
        }
      }
    }
    Append(out, t, copyFrom, i);
    out.push_back(' ');
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (gone[k]) continue;
      out.append(words[k]);
      out.push_back(' ');
    }
    copyFrom = j + 1;
    starts.Known(copyFrom);
    i = next;
  }
  if (!changed) return std::nullopt;
  Append(out, t, copyFrom, n);
  return out;
}

std::optional<ByteText> RunSingle(const RulePass::Step& step, const ByteText& text) {
  return ReplaceText(text, step.rules[0].first, step.rules[0].second);
}

// Rules of whole characters change the text only near the places where one of their from-texts
// stands in it: every change the list makes lies within the sum of the from-texts' lengths of
// such a place (each rule can reach at most its from-text's length beyond the changes before
// it). So the text is cut into windows around those places, widened to character starts and
// merged where they meet, each window goes through the rules one by one, and the text between
// the windows stays as it is.
std::optional<ByteText> RunWindows(const RulePass::Step& step, ByteView t) {
  const std::size_t n = t.size();
  const auto* p = reinterpret_cast<const unsigned char*>(t.data());
  std::vector<std::pair<std::size_t, std::size_t>> places;  // [begin, end) of a from-text
  for (const RulePass::Step::AnchorGroup& group : step.anchorGroups) {
    for (std::size_t x = 0; x < n;) {
      const void* hit = std::memchr(p + x, group.byte, n - x);
      if (hit == nullptr) break;
      const auto h = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
      for (const auto& [r, offset] : group.rules) {
        const ByteView from = step.rules[r].first;
        if (h < offset || h - offset + from.size() > n) continue;
        const std::size_t at = h - offset;
        if (t[at] == from[0] && std::memcmp(t.data() + at, from.data(), from.size()) == 0) {
          places.emplace_back(at, at + from.size());
        }
      }
      x = h + 1;
    }
  }
  // A rule of one byte drops a lone first byte at the end: the end needs a window too.
  if (step.dropsLoneLeadByte && n > 0 && p[n - 1] >= 0x80) places.emplace_back(n - 1, n);
  if (places.empty()) return std::nullopt;
  std::sort(places.begin(), places.end());
  const std::size_t reach = step.windowReach;
  // The character start at or before x: the place after the last byte below 0x80.
  auto startBefore = [&](std::size_t x) {
    while (x > 0 && p[x - 1] >= 0x80) --x;
    return x;
  };
  // The character start at or after x: likewise.
  auto startAfter = [&](std::size_t x) {
    while (x < n && x > 0 && p[x - 1] >= 0x80) ++x;
    return x;
  };
  ByteText out;
  out.reserve(n + n / 8);
  std::size_t copied = 0;  // everything before it is in `out`
  for (std::size_t k = 0; k < places.size();) {
    const std::size_t begin = startBefore(places[k].first > reach ? places[k].first - reach : 0);
    std::size_t end = startAfter(std::min(n, places[k].second + reach));
    for (++k; k < places.size(); ++k) {
      const std::size_t nextBegin =
          startBefore(places[k].first > reach ? places[k].first - reach : 0);
      if (nextBegin > end) break;
      end = std::max(end, startAfter(std::min(n, places[k].second + reach)));
    }
    Append(out, t, copied, begin);
    out.append(ApplyRules(ByteText(t.substr(begin, end - begin)), step.rules));
    copied = end;
  }
  Append(out, t, copied, n);
  return out;
}

}  // namespace

GbkRules ToGbkRules(std::span<const ReplaceRule> rules) {
  GbkRules out;
  out.reserve(rules.size());
  for (const ReplaceRule& r : rules) out.emplace_back(Gbk(r.from), Gbk(r.to));
  return out;
}

ByteText ApplyFewRules(ByteText text, std::span<const GbkRuleView> rules) {
  for (const auto& [from, to] : rules) {
    // ReplaceText of a from-text that stands nowhere on a character start copies the text; only
    // one of one byte can still change it (it drops a lone first byte at the end). A from-text
    // whose bytes stand nowhere at all is passed over by the quicker search.
    if (from.size() >= 2 && (ByteView(text).find(from) == ByteView::npos || FindText(text, from, false) == -1)) {
      continue;
    }
    text = ReplaceText(text, from, to);
  }
  return text;
}

RulePass::RulePass(const GbkRules& rules) : owned_(rules) {
  ownedViews_.reserve(owned_.size());
  for (const auto& [from, to] : owned_) ownedViews_.emplace_back(from, to);
  rules_ = ownedViews_;
  Build();
}

RulePass::RulePass(std::span<const GbkRuleView> rules) : rules_(rules) { Build(); }

void RulePass::Build() {
  pools_ = MakePools(rules_);
  groups_.reserve(pools_.groups.size());
  for (const GroupRecord& g : pools_.groups) groups_.push_back(GroupOf(g, pools_.groupRules.data()));
  ownedSteps_.reserve(pools_.steps.size());
  for (const StepRecord& s : pools_.steps) {
    ownedSteps_.push_back(StepOf(s, rules_, pools_.u16.data(), pools_.u64.data(),
                                 pools_.anchors.data(), groups_.data()));
  }
  steps_ = ownedSteps_;
}

ByteText RulePass::Apply(ByteText text) const {
  for (const Step& step : steps_) {
    // A pass that leaves the text as it is returns nothing, and the text is kept without a
    // copy. The result lives only for this pass: a move hands it the old text's buffer, which
    // must go before the next pass makes another text.
    std::optional<ByteText> changed;
    switch (step.kind) {
      case Step::kTogether: changed = RunTogether(step, text); break;
      case Step::kRuns: changed = RunHalvings(step, text); break;
      case Step::kStopWords: changed = RunStopWords(step, text); break;
      case Step::kSingle: changed = RunSingle(step, text); break;
      case Step::kWindows: changed = RunWindows(step, text); break;
    }
    if (changed) text = std::move(*changed);
  }
  // A pass reserves room for the text to grow; the text the later stages hold keeps no more
  // room than a copy would have.
  if (text.capacity() - text.size() > text.size() / 32) text.shrink_to_fit();
  return text;
}

}  // namespace sumvelo
