#include "keywords/english_terms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/keyword_ranking.h"
#include "text/byte_scan.h"
#include "text/numbers.h"
#include "text/primitives.h"
#include "text/view_index.h"

namespace sumvelo {
namespace {

constexpr SuffixRule kSuffixRules[] = {
    {"ness", 4, ""}, {"less", 4, ""}, {"ies", 3, "y"}, {"ly", 2, ""}, {"ing", 3, ""}, {"s", 1, ""},
};

constexpr int kMinCount = 3;      // a word must occur more than twice
constexpr int kMinTermBytes = 3;  // and be longer than two bytes

std::vector<ByteText> StrippedWords(ByteView termText) {
  const TextArray split = SplitText(termText, " ");
  std::vector<ByteText> words;
  words.reserve(split.Items().size());
  for (const ByteText& w : split.Items()) words.push_back(StripSuffix(w));
  return words;
}

// NextSeparator returns the offset of the next space at or after `from` that begins a
// character of `text` (`from` being a character start), or the text's size: SplitText's cuts.
// Only a space right after a byte of 0x80 or more can be a second byte; whether it is depends on
// the parity of the run of such bytes before it. `spaces` walks the spaces of `text`, and its
// next one is the first at or after `from`.
std::size_t NextSeparator(ByteView text, ByteWalk& spaces, std::size_t from) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t known = from;  // a character start
  for (std::size_t i = spaces.Next(); i < text.size(); i = spaces.Next()) {
    if (i == known || p[i - 1] < 0x80) return i;
    std::size_t q = i;
    while (q > known && p[q - 1] >= 0x80) --q;
    if ((i - q) % 2 == 0) return i;
    known = i + 1;  // the space ended a two-byte character
  }
  return text.size();
}

// A suffix of up to four bytes as the last four bytes of a word read as one number (the last
// byte highest), with the mask of the bytes it covers: the word ends in the suffix exactly
// where its last four bytes, masked, equal it.
struct SuffixBits {
  std::uint32_t value = 0, mask = 0;
};

constexpr std::array<SuffixBits, std::size(kSuffixRules)> kSuffixBits = [] {
  std::array<SuffixBits, std::size(kSuffixRules)> bits{};
  for (std::size_t r = 0; r < bits.size(); ++r) {
    const std::string_view suffix = kSuffixRules[r].suffix;
    if (suffix.empty() || suffix.size() > 4) throw "a suffix of one to four bytes";
    for (std::size_t k = 0; k < suffix.size(); ++k) {
      const std::size_t shift = 8 * (4 - suffix.size() + k);
      bits[r].value |= std::uint32_t{static_cast<unsigned char>(suffix[k])} << shift;
      bits[r].mask |= std::uint32_t{0xFF} << shift;
    }
  }
  return bits;
}();

// LastFour returns the last four bytes of `word` read as one number, the last byte highest; a
// shorter word's missing bytes read as zero, which no suffix holds.
inline std::uint32_t LastFour(std::string_view word) {
  std::uint32_t x = 0;
  if (word.size() >= 4) {
    std::memcpy(&x, word.data() + word.size() - 4, 4);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
    return x;
  }
  for (std::size_t k = 0; k < word.size(); ++k) {
    x |= std::uint32_t{static_cast<unsigned char>(word[k])} << (8 * (4 - word.size() + k));
  }
  return x;
}

// ChangedWords keeps the words a suffix rule appends to, each where it stays put: in blocks
// reserved once and never grown past, so one allocation serves many words.
class ChangedWords {
 public:
  // Keep returns a view of `kept` followed by `appended`, valid while this object lives.
  std::string_view Keep(std::string_view kept, std::string_view appended) {
    const std::size_t size = kept.size() + appended.size();
    if (blocks_.empty() || blocks_.front().capacity() - blocks_.front().size() < size) {
      blocks_.emplace_front();
      blocks_.front().reserve(std::max(size, kBlockBytes));
    }
    std::string& block = blocks_.front();
    const std::size_t at = block.size();
    block.append(kept).append(appended);  // within the capacity: the block does not move
    return std::string_view(block).substr(at, size);
  }

 private:
  static constexpr std::size_t kBlockBytes = 1024;
  std::forward_list<std::string> blocks_;  // allocates nothing until a word needs it
};

// kRulesEndingIn[b]: the rules whose suffix ends with byte b, as bits (rule r as bit r).
constexpr std::array<std::uint8_t, 256> kRulesEndingIn = [] {
  static_assert(std::size(kSuffixRules) <= 8);
  std::array<std::uint8_t, 256> rules{};
  for (std::size_t r = 0; r < std::size(kSuffixRules); ++r) {
    rules[static_cast<unsigned char>(kSuffixRules[r].suffix.back())] |= static_cast<std::uint8_t>(1u << r);
  }
  return rules;
}();

// StrippedView is StripSuffix of `word` as a view: of `word` itself, or of a text kept in
// `changed` when a rule appends.
std::string_view StrippedView(std::string_view word, ChangedWords& changed) {
  if (word.empty()) return word;
  unsigned candidates = kRulesEndingIn[static_cast<unsigned char>(word.back())];
  if (candidates == 0) return word;  // no suffix ends with its last byte
  const auto* p = reinterpret_cast<const unsigned char*>(word.data());
  const std::uint32_t lastFour = LastFour(word);
  for (; candidates != 0; candidates &= candidates - 1) {  // the rules in order
    const auto r = static_cast<std::size_t>(__builtin_ctz(candidates));
    const SuffixRule& rule = kSuffixRules[r];
    const std::size_t m = rule.suffix.size();
    if ((lastFour & kSuffixBits[r].mask) != kSuffixBits[r].value) continue;  // not its suffix
    // The suffix counts only when it begins on a character start of the word.
    const std::size_t at = word.size() - m;
    std::size_t q = at;
    while (q > 0 && p[q - 1] >= 0x80) --q;
    if ((at - q) % 2 != 0) continue;
    const std::string_view kept = word.substr(0, word.size() - static_cast<std::size_t>(rule.removed));
    if (rule.appended.empty()) return kept;
    return changed.Keep(kept, rule.appended);
  }
  return word;
}

void Finish(Workspace& ws) {
  ws.controls.WriteControlText(Control::标签2, ConcatTexts({NumberToText(0), "%"}));
  RankAndShowKeywords(ws, -1);
}

}  // namespace

std::span<const SuffixRule> EnglishSuffixRules() { return kSuffixRules; }

ByteText StripSuffix(ByteView word) {
  const int length = TextLength(word);
  for (const SuffixRule& rule : kSuffixRules) {
    const int suffixLength = static_cast<int>(rule.suffix.size());
    const int last = FindLastText(word, rule.suffix, false);
    if (last != -1 && last == length - suffixLength + 1) {
      return ConcatTexts({LeftBytes(word, length - rule.removed), rule.appended});
    }
  }
  return ByteText(word);
}

void ExtractEnglishTerms(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  table.DeleteAllRows();
  // The words are views of the working text, cut where SplitText cuts it; a stripped word is a
  // shorter view, except for "ies" -> "y", whose words are kept apart. A word's count is its
  // number of occurrences before the last position of the list, so the last word is not
  // counted; words are judged in the order of their first occurrence there.
  const ByteView text = ws.workingText;
  ChangedWords changed;
  // The words in the order of their first occurrence. A short text may hold nearly as many
  // distinct words as words (one in 9 bytes or so, stop words gone); a long one far fewer.
  const std::size_t expected = std::min(text.size() / 9, text.size() / 64 + 4096) + 16;
  ViewIndex words(expected);
  std::vector<int> counts;
  counts.reserve(std::min(expected, ViewIndex::kReservedTexts));
  std::size_t position = 0;  // the word's 0-based position in the list
  ByteWalk spaces(text, ' ');  // each separator found is where the next search starts
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = NextSeparator(text, spaces, start);
    if (end + 1 >= text.size()) break;  // the last word of the list (none follows) is not counted
    // A word shorter than a term is never shown, and counting it changes no other word's count
    // or order: it is not counted at all (the empty word included).
    const std::string_view w = StrippedView(text.substr(start, end - start), changed);
    if (w.size() >= static_cast<std::size_t>(kMinTermBytes)) {
      const std::size_t k = words.Add(w);
      if (k == counts.size()) counts.push_back(0);
      ++counts[k];
    }
    if ((position & 0x3FFF) == 0) ws.YieldToWindow();  // a look at the clock every 16,384 words
    ++position;
    start = end + 1;
  }
  for (std::size_t k = 0; k < words.Size(); ++k) {
    if (counts[k] >= kMinCount) {  // every word counted is long enough to be a term
      table.AppendRow(words.Text(k));
      table.SetCell(table.RowCount() - 1, 1, NumberToText(counts[k]));
    }
    if ((k & 0x3FF) == 0) ws.YieldToWindow();  // a look at the clock every 1,024 words
  }
  Finish(ws);
}

void ExtractEnglishTermsLiteral(Workspace& ws) {
  WorkTable& table = ws.keywordTable;
  table.DeleteAllRows();
  std::vector<ByteText> words = StrippedWords(ws.workingText);
  const int n = static_cast<int>(words.size());
  for (int p = 1; p <= n; ++p) {
    const ByteText w = words[static_cast<std::size_t>(p - 1)];
    int count = 0;
    for (int q = p; q <= n - 1; ++q) {
      ByteText& other = words[static_cast<std::size_t>(q - 1)];
      if (!other.empty() && TextEquals(other, w)) {
        ++count;
        other.clear();
      }
    }
    ws.controls.ProcessPendingEvents();
    if (count > kMinCount - 1 && TextLength(w) > kMinTermBytes - 1) {
      table.AppendRow(w);
      table.SetCell(table.RowCount() - 1, 1, NumberToText(count));
    }
    ws.controls.ProcessPendingEvents();
  }
  Finish(ws);
}

}  // namespace sumvelo
