#include "keywords/english_terms.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <cstdint>
#include <functional>
#include <vector>

#include "keywords/keyword_ranking.h"
#include "text/numbers.h"
#include "text/primitives.h"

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
// the parity of the run of such bytes before it.
std::size_t NextSeparator(ByteView text, std::size_t from) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t known = from;  // a character start
  for (std::size_t i = from; i < text.size(); ++i) {
    const void* hit = std::memchr(p + i, ' ', text.size() - i);
    if (hit == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - p);
    std::size_t q = i;
    while (q > known && p[q - 1] >= 0x80) --q;
    if ((i - q) % 2 == 0) return i;
    known = i + 1;  // the space ended a two-byte character
  }
  return text.size();
}

// StrippedView is StripSuffix of `word` as a view: of `word` itself, or, when a rule appends,
// of `scratch`, which then holds the stripped word and `inScratch` is set.
std::string_view StrippedView(std::string_view word, std::string& scratch, bool& inScratch) {
  inScratch = false;
  const auto* p = reinterpret_cast<const unsigned char*>(word.data());
  for (const SuffixRule& rule : kSuffixRules) {
    const std::size_t m = rule.suffix.size();
    if (word.size() < m || word.substr(word.size() - m) != rule.suffix) continue;
    // The suffix must begin on a character start, as FindLastText finds it.
    const std::size_t at = word.size() - m;
    std::size_t q = at;
    while (q > 0 && p[q - 1] >= 0x80) --q;
    if ((at - q) % 2 != 0) continue;
    const std::string_view kept = word.substr(0, word.size() - static_cast<std::size_t>(rule.removed));
    if (rule.appended.empty()) return kept;
    scratch.assign(kept).append(rule.appended);
    inScratch = true;
    return scratch;
  }
  return word;
}

// WordCounts counts words, keeping them in the order of their first occurrence: the entries in
// that order, found through an open-addressing index of their positions (a power of two of
// slots, at most half of them used). Some 32 bytes a distinct word, where a node-based map
// with a list of the order takes about 70.
class WordCounts {
 public:
  struct Entry {
    std::string_view word;
    int count;
  };

  explicit WordCounts(std::size_t expected) {
    std::size_t slots = 64;
    while (slots < 2 * expected) slots *= 2;
    slots_.assign(slots, 0);
  }

  // Find returns the entry of `word`, or nullptr when it has not been added.
  Entry* Find(std::string_view word) {
    const std::uint32_t at = slots_[SlotOf(word)];
    return at == 0 ? nullptr : &entries_[at - 1];
  }

  // Add adds `word`, which must not be there yet and must outlive the counts, with count 0.
  Entry& Add(std::string_view word) {
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    entries_.push_back({word, 0});
    slots_[SlotOf(word)] = static_cast<std::uint32_t>(entries_.size());
    return entries_.back();
  }

  // InOrder returns the entries in the order they were added.
  const std::vector<Entry>& InOrder() const { return entries_; }

 private:
  // SlotOf returns the slot that holds `word`, or the empty slot where it would go.
  std::size_t SlotOf(std::string_view word) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(word) & mask;
    while (slots_[slot] != 0 && entries_[slots_[slot] - 1].word != word) slot = (slot + 1) & mask;
    return slot;
  }

  void Grow() {
    slots_.assign(slots_.size() * 2, 0);
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      slots_[SlotOf(entries_[k].word)] = static_cast<std::uint32_t>(k + 1);
    }
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // 0 for an empty slot, else an entry's position + 1
};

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
  // The words are views of the working text, cut where SplitText cuts it, and counted as they
  // are cut; a stripped word is a shorter view, except for "ies" -> "y", whose words are kept
  // apart, each distinct one once. A word's count is its number of occurrences before the last
  // word of the split (the one that ends the text or stands before a space that does); words
  // are judged in the order of their first occurrence.
  const ByteView text = ws.workingText;
  WordCounts counts(text.size() / 64);
  std::deque<std::string> changed;
  std::string scratch;
  std::size_t p = 0;
  for (std::size_t start = 0; start < text.size(); ++p) {
    const std::size_t end = NextSeparator(text, start);
    if (end + 1 >= text.size()) break;
    bool inScratch = false;
    const std::string_view w = StrippedView(text.substr(start, end - start), scratch, inScratch);
    start = end + 1;
    if (w.empty()) continue;
    WordCounts::Entry* entry = counts.Find(w);
    if (entry == nullptr) {
      entry = &counts.Add(inScratch ? std::string_view(changed.emplace_back(w)) : w);
    }
    ++entry->count;
    if ((p & 0x3FFF) == 0) ws.YieldToWindow();  // a look at the clock every 16,384 words
  }
  for (const WordCounts::Entry& e : counts.InOrder()) {
    if (e.count >= kMinCount && TextLength(e.word) >= kMinTermBytes) {
      table.AppendRow(ByteText(e.word));
      table.SetCell(table.RowCount() - 1, 1, NumberToText(e.count));
    }
    ws.YieldToWindow();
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
