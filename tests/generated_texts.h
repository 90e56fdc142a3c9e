// Articles the tests make for themselves, so that what real texts exercise (long bodies, many
// repeated phrases, punctuation of every kind, GBK round trips) is covered without any file from
// outside. The texts are UTF-8, read like news prose to the engine (sentences, paragraphs,
// quotations, numbers, repeated names and phrases) and are the same for the same seed on every
// machine. Standard library only, so that the window's tests can use them too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/bytes.h"

namespace sumvelo::test {

struct GeneratedArticle {
  std::string headline;  // one line
  std::string body;      // paragraphs separated by "\n"
};

namespace generated_detail {

// A small generator of its own (splitmix64), so that the texts do not depend on how a standard
// library implements its distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  // Skewed returns an index below n, small ones far more often (roughly Zipf-like), as word
  // frequencies in prose are.
  std::size_t Skewed(std::size_t n) {
    const std::size_t a = Below(n), b = Below(n);
    const std::size_t c = a < b ? a : b;
    return Below(c + 1);
  }

 private:
  std::uint64_t state_;
};

// Common characters of Chinese news text.
constexpr std::string_view kHanzi =
    "一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过"
    "子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两"
    "体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新"
    "线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已"
    "通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较"
    "将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百"
    "规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教"
    "速花带安场身车例真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温"
    "传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千"
    "周委素技备半办青省列习响约支般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标写存候";

// Chinese punctuation inside a sentence and at its end, as news prose uses it.
constexpr std::string_view kInnerMarks[] = {"，", "，", "，", "、", "：", "；"};
constexpr std::string_view kEndMarks[] = {"。", "。", "。", "。", "！", "？", "……"};

// English words: the function words a stop list removes, then content words, then words the
// suffix rules cut (-ness, -less, -ies, -ly, -ing, -s).
constexpr std::string_view kEnglishWords[] = {
    "the", "of", "and", "a", "to", "in", "is", "that", "for", "it", "as", "with", "was", "on",
    "be", "by", "at", "from", "said", "has", "but", "not", "are", "which", "its", "he", "she",
    "market", "government", "company", "bank", "minister", "report", "city", "water", "price",
    "policy", "council", "school", "energy", "trade", "court", "officials", "people", "year",
    "workers", "rates", "growth", "plan", "vote", "health", "police", "rail", "airport",
    "business", "happiness", "homeless", "companies", "quickly", "rising", "markets", "cities",
    "agreed", "announced", "warned", "expected", "increase", "new", "public", "local", "national",
    "federal", "Reuters", "Monday", "Tuesday", "China", "Europe", "London", "EU"};

}  // namespace generated_detail

// ChineseProse returns a Chinese news-like article of about `bytes` bytes of UTF-8 (at least
// one paragraph): words of one to four characters drawn with a skewed frequency from a fixed
// vocabulary made from the seed, "的" between many of them, set phrases of two to six words
// that come back again and again (so that phrase discovery finds hundreds of keywords and the
// merge has work), quotations in “”, numbers, years such as 2014年, now and then a Latin word
// in mixed case or a bracketed aside, sentences ended by 。！？ or ……, paragraphs of two to
// eight sentences. The headline is one sentence of the same vocabulary, without its end mark.
inline GeneratedArticle ChineseProse(std::uint64_t seed, std::size_t bytes) {
  using namespace generated_detail;
  Random rng(seed);
  const std::vector<std::string> hanzi = CodePoints(kHanzi);
  std::vector<std::string> words;
  for (int w = 0; w < 600; ++w) {
    std::string word;
    const std::size_t length = 1 + rng.Skewed(4) + (rng.OneIn(3) ? 1 : 0);
    for (std::size_t k = 0; k < length && k < 4; ++k) word += hanzi[rng.Below(hanzi.size())];
    words.push_back(word);
  }
  std::vector<std::string> phrases;
  for (int p = 0; p < 120; ++p) {
    std::string phrase;
    const std::size_t length = 2 + rng.Below(5);
    for (std::size_t k = 0; k < length; ++k) phrase += words[rng.Skewed(words.size())];
    phrases.push_back(phrase);
  }
  const char* const latin[] = {"GDP", "CPI", "App", "iPhone", "WiFi", "ab", "AB"};
  auto sentence = [&](bool headline) {
    std::string s;
    const std::size_t count = 4 + rng.Below(headline ? 6 : 18);
    bool quoted = false;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t pick = rng.Below(20);
      if (pick < 6) {
        s += phrases[rng.Skewed(phrases.size())];
      } else if (pick == 6 && !headline) {
        s += std::to_string(2010 + rng.Below(8)) + "年";
      } else if (pick == 7 && !headline) {
        s += std::to_string(rng.Below(1000)) + (rng.OneIn(2) ? "万" : "%");
      } else if (pick == 8 && rng.OneIn(3)) {
        s += latin[rng.Below(std::size(latin))];
      } else {
        s += words[rng.Skewed(words.size())];
      }
      if (rng.OneIn(3)) s += "的";
      if (!headline && rng.OneIn(9)) s += kInnerMarks[rng.Below(std::size(kInnerMarks))];
      if (!headline && rng.OneIn(25)) {
        s += quoted ? "”" : "“";
        quoted = !quoted;
      }
      if (!headline && rng.OneIn(60)) s += "（" + words[rng.Below(words.size())] + "）";
    }
    if (quoted) s += "”";
    if (!headline) s += kEndMarks[rng.Below(std::size(kEndMarks))];
    return s;
  };
  GeneratedArticle a;
  a.headline = sentence(true);
  while (a.body.size() < bytes) {
    if (!a.body.empty()) a.body += "\n";
    const std::size_t count = 2 + rng.Below(7);
    for (std::size_t k = 0; k < count; ++k) a.body += sentence(false);
  }
  return a;
}

// EnglishProse returns an English news-like article of about `bytes` bytes: capitalized
// sentences of function words and content words (some with suffixes the stemming rules cut) in
// mixed case, recurring multi-word phrases, numbers and years, commas, reporting clauses
// ("…, officials said."), quotations in straight and curly quotes, contractions, and sentences
// ended by . ! or ?, in paragraphs. The headline is a short capitalized line without a period.
inline GeneratedArticle EnglishProse(std::uint64_t seed, std::size_t bytes) {
  using namespace generated_detail;
  Random rng(seed);
  std::vector<std::string> phrases;
  for (int p = 0; p < 60; ++p) {
    std::string phrase;
    const std::size_t length = 2 + rng.Below(3);
    for (std::size_t k = 0; k < length; ++k) {
      phrase += (k ? " " : "") + std::string(kEnglishWords[27 + rng.Below(std::size(kEnglishWords) - 27)]);
    }
    phrases.push_back(phrase);
  }
  auto sentence = [&](bool headline) {
    std::string s;
    const std::size_t count = 4 + rng.Below(headline ? 5 : 16);
    for (std::size_t k = 0; k < count; ++k) {
      std::string word;
      const std::size_t pick = rng.Below(12);
      if (pick < 3) {
        word = phrases[rng.Skewed(phrases.size())];
      } else if (pick == 3 && !headline) {
        word = std::to_string(rng.OneIn(2) ? 2010 + rng.Below(8) : rng.Below(500));
      } else if (pick == 4 && rng.OneIn(4)) {
        word = rng.OneIn(2) ? "it's" : "don't";
      } else {
        word = kEnglishWords[rng.Skewed(std::size(kEnglishWords))];
      }
      if (k == 0) word[0] = static_cast<char>(word[0] >= 'a' && word[0] <= 'z' ? word[0] - 32 : word[0]);
      s += (k ? " " : "") + word;
      if (!headline && k + 1 < count && rng.OneIn(8)) s += ",";
    }
    if (headline) return s;
    switch (rng.Below(8)) {
      case 0: return "\xE2\x80\x9C" + s + ",\xE2\x80\x9D officials said. ";  // curly quotes
      case 1: return "\"" + s + "\", he said. ";
      case 2: return s + "! ";
      case 3: return s + "? ";
      default: return s + ". ";
    }
  };
  GeneratedArticle a;
  a.headline = sentence(true);
  while (a.body.size() < bytes) {
    if (!a.body.empty()) a.body += "\n";
    const std::size_t count = 2 + rng.Below(6);
    for (std::size_t k = 0; k < count; ++k) a.body += sentence(false);
  }
  return a;
}

}  // namespace sumvelo::test
