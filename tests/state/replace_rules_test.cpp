// RulePass against ApplyRules, the rule-by-rule application it must equal: on the stages' own
// rule lists with texts made of their rules' texts, and on generated rule lists over a tiny
// alphabet where consecutive rules share characters, feed each other and overlap.
#include "state/replace_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pipeline/normalize_chinese.h"
#include "pipeline/normalize_english.h"
#include "pipeline/term_text.h"
#include "stage_support.h"
#include "text/gbk_literal.h"

namespace sumvelo {
namespace {

std::string Hex(ByteView bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string Show(const GbkRules& rules) {
  std::string out;
  for (const auto& [from, to] : rules) out.append("[").append(Hex(from)).append(" -> ").append(Hex(to)).append("] ");
  return out;
}

// A text is a list of pieces; a failing one is shrunk by dropping pieces while it still fails.
ByteText Join(const std::vector<ByteText>& pieces) {
  ByteText t;
  for (const ByteText& p : pieces) t += p;
  return t;
}

bool Differs(const RulePass& pass, const GbkRules& rules, const ByteText& text) {
  return pass.Apply(text) != ApplyRules(text, rules);
}

std::vector<ByteText> Shrink(const RulePass& pass, const GbkRules& rules,
                             std::vector<ByteText> pieces) {
  for (std::size_t k = 0; k < pieces.size();) {
    std::vector<ByteText> fewer = pieces;
    fewer.erase(fewer.begin() + static_cast<long>(k));
    if (Differs(pass, rules, Join(fewer))) {
      pieces = std::move(fewer);
    } else {
      ++k;
    }
  }
  return pieces;
}

// Checks `count` texts of up to `maxPieces` pieces drawn from `vocabulary`, some ending in a
// lone first byte; reports the smallest failing text found. Returns the number of failures.
int CheckTexts(const GbkRules& rules, const std::vector<ByteText>& vocabulary, int count,
               int maxPieces, std::mt19937& rng) {
  const RulePass pass(rules);
  for (int k = 0; k < count; ++k) {
    std::vector<ByteText> pieces;
    for (int n = static_cast<int>(rng() % (maxPieces + 1)); n > 0; --n) {
      pieces.push_back(vocabulary[rng() % vocabulary.size()]);
    }
    if (rng() % 8 == 0) pieces.push_back("\xB5");  // a lone first byte at the end
    if (Differs(pass, rules, Join(pieces))) {
      const ByteText small = Join(Shrink(pass, rules, pieces));
      ADD_FAILURE() << "rules " << Show(rules) << "\ntext " << Hex(small) << "\nfused   "
                    << Hex(pass.Apply(small)) << "\nliteral " << Hex(ApplyRules(small, rules));
      return 1;
    }
  }
  return 0;
}

// The rules' own texts, every character of them alone, and some ordinary text around them.
std::vector<ByteText> VocabularyOf(const GbkRules& rules) {
  std::vector<ByteText> v = {" ", " ", "  ", "\r\n", "\r", "\n", "a", "Z", "1", "0",
                             test::Zh("中"), Gbk("的"), Gbk("〓"), "\x81 ", "\xA1"};
  for (const auto& [from, to] : rules) {
    for (const ByteText& t : {from, to}) {
      if (t.empty()) continue;
      v.push_back(t);
      for (std::size_t i = 0; i < t.size();) {
        const std::size_t len = static_cast<unsigned char>(t[i]) >= 0x80 ? 2 : 1;
        v.push_back(t.substr(i, len));
        i += len;
      }
    }
  }
  return v;
}

TEST(RulePass, EqualsRuleByRuleOnTheStagesLists) {
  struct List {
    const char* name;
    GbkRules rules;
  };
  const List lists[] = {
      {"Chinese normalization", ToGbkRules(ChineseNormalizationRules())},
      {"English normalization", ToGbkRules(EnglishNormalizationRules())},
      {"Chinese term text", ToGbkRules(ChineseTermTextRules())},
      {"English term text", ToGbkRules(EnglishTermTextRules())},
  };
  std::mt19937 rng(60);
  for (const List& list : lists) {
    SCOPED_TRACE(list.name);
    CheckTexts(list.rules, VocabularyOf(list.rules), 4000, 40, rng);
  }
}

// The lists run in far fewer passes than they have rules; a list that loses its fusing is a
// slowdown nobody would otherwise notice.
TEST(RulePass, FusesTheStagesLists) {
  struct Case {
    std::span<const ReplaceRule> rules;
    int passes;
  };
  const Case cases[] = {
      {ChineseNormalizationRules(), 7},
      {EnglishNormalizationRules(), 8},
      {ChineseTermTextRules(), 7},
      {EnglishTermTextRules(), 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RulePass(ToGbkRules(c.rules)).PassCount(), c.passes) << Show(ToGbkRules(c.rules));
  }
}

// RandomWord returns minChars to maxChars characters drawn from `chars`.
ByteText RandomWord(const std::vector<ByteText>& chars, int minChars, int maxChars,
                    std::mt19937& rng) {
  ByteText w;
  for (int n = minChars + static_cast<int>(rng() % (maxChars - minChars + 1)); n > 0; --n) {
    w += chars[rng() % chars.size()];
  }
  return w;
}

// Generated lists: rules over the characters a, b, space, 甲, 乙 and a two-byte character whose
// second byte is a space, so that rules overlap, feed each other, delete, halve runs and remove
// stop words; the same rule often stands twice in a row.
TEST(RulePass, EqualsRuleByRuleOnGeneratedLists) {
  const std::vector<ByteText> chars = {"a", "b", " ", test::Zh("甲"), test::Zh("乙"), "\x81 "};
  std::mt19937 rng(13);
  auto word = [&](int minChars, int maxChars) { return RandomWord(chars, minChars, maxChars, rng); };
  int failures = 0;
  for (int list = 0; list < 3000 && failures < 3; ++list) {
    GbkRules rules;
    for (int n = 1 + static_cast<int>(rng() % 8); n > 0; --n) {
      switch (rng() % 5) {
        case 0: {  // halving
          const ByteText& x = chars[rng() % chars.size()];
          rules.emplace_back(ByteText(x).append(x), x);
          break;
        }
        case 1: {  // stop word
          static const ByteText kStopWords[] = {" a ", " ab ", " b ", " a "};
          rules.emplace_back(kStopWords[rng() % 4], " ");
          break;
        }
        default:
          rules.emplace_back(word(1, 3), word(0, 3));
          break;
      }
      if (rng() % 3 == 0) rules.push_back(rules.back());
    }
    std::vector<ByteText> vocabulary = chars;
    for (const auto& [from, to] : rules) {
      vocabulary.push_back(from);
      if (!to.empty()) vocabulary.push_back(to);
    }
    failures += CheckTexts(rules, vocabulary, 40, 16, rng);
  }
}

// A chain of rules, each matching the text the one before it wrote together with text that was
// there before, reaches far from the one from-text that stood in the text at first: to the right
// ("ab" grows into "m") and to the left ("ba" grows into "M").
TEST(RulePass, FollowsChainsOfRulesFarFromTheirFirstMatch) {
  const GbkRules rules = {{"ab", "c"},   {"cdd", "e"}, {"eff", "g"}, {"ghh", "i"},
                          {"ijj", "k"},  {"kll", "m"}, {"ba", "C"},  {"DDC", "E"},
                          {"FFE", "G"},  {"HHG", "M"}};
  const ByteText filler(40, 'x');
  const ByteText text = filler + "abddffhhjjll" + filler + "HHFFDDba" + filler;
  const RulePass pass(rules);
  EXPECT_EQ(pass.Apply(text), ApplyRules(text, rules));
  EXPECT_EQ(pass.Apply(text), filler + "m" + filler + "M" + filler);
}

// Long texts where rule material is rare: consecutive rules that feed each other run in windows
// around their matches, so the texts put matches near each other, far apart, next to two-byte
// characters (whose bytes are all 0x80 or more, or whose second byte is a space) and at the end.
TEST(RulePass, EqualsRuleByRuleOnLongTextsWithFewMatches) {
  const std::vector<ByteText> chars = {"a", "b", " ", test::Zh("甲"), "\x81 "};
  const std::vector<ByteText> filler = {"x", "y", test::Zh("丙"), "\x82\x82", "\x81" "a"};
  std::mt19937 rng(29);
  auto word = [&](int minChars, int maxChars) { return RandomWord(chars, minChars, maxChars, rng); };
  int failures = 0;
  for (int list = 0; list < 1500 && failures < 3; ++list) {
    GbkRules rules;
    for (int n = 2 + static_cast<int>(rng() % 5); n > 0; --n) rules.emplace_back(word(1, 3), word(0, 3));
    std::vector<ByteText> vocabulary;
    for (int k = 0; k < 8; ++k) vocabulary.insert(vocabulary.end(), filler.begin(), filler.end());
    vocabulary.insert(vocabulary.end(), chars.begin(), chars.end());
    for (const auto& [from, to] : rules) {
      vocabulary.push_back(from);
      if (!to.empty()) vocabulary.push_back(to);
    }
    failures += CheckTexts(rules, vocabulary, 6, 300, rng);
  }
}

// A list packed at compile time gives the rules the run-time conversion gives: Chinese and
// ASCII texts, an empty to-text and an empty from-text, a text of the longest kind.
constexpr ReplaceRule kPackingSample[] = {
    {"说，", "说。"}, {" the ", " "}, {"〓〓", "〓"}, {"与此同时，", ""}, {"", "x"},
    {"“”‘’（）！？；：", "—…、。　"},
};

TEST(ToGbkRules, PackedAtCompileTimeEqualsConvertedAtRunTime) {
  const GbkRules converted = ToGbkRules(kPackingSample);
  const auto& packed = kGbkRules<kPackingSample>;
  ASSERT_EQ(packed.size(), converted.size());
  for (std::size_t r = 0; r < packed.size(); ++r) {
    EXPECT_EQ(Hex(packed[r].first), Hex(converted[r].first)) << "rule " << r;
    EXPECT_EQ(Hex(packed[r].second), Hex(converted[r].second)) << "rule " << r;
  }
  EXPECT_EQ(Hex(packed[0].second), "cb b5 a1 a3");
}

// A pass over a packed list views it and equals one built from the converted list.
TEST(RulePass, OverAPackedListEqualsOverTheConvertedList) {
  const RulePass packed(kGbkRules<kPackingSample>);
  const RulePass converted(ToGbkRules(kPackingSample));
  EXPECT_EQ(packed.PassCount(), converted.PassCount());
  for (const char* utf8 : {"说，与此同时，the 〓〓 the “x”", "", "abc"}) {
    const ByteText text = Gbk(utf8);
    EXPECT_EQ(Hex(packed.Apply(text)), Hex(converted.Apply(text))) << utf8;
  }
}

// A list with a pass of every kind: the passes cut at compile time are those cut at run time,
// and a pass made from them rewrites texts as the rules one by one do.
constexpr ReplaceRule kEveryKindOfPass[] = {
    {",", " "},     {"!", " "},             // together
    {"  ", " "},    {"  ", " "},            // runs of spaces
    {" of ", " "},  {" a ", " "},           // stop words
    {"2014", " "},  {"20", " "},            // windows: the two overlap
    {"与此同时，", ""},                     // a rule of its own: no ASCII byte to look for
};

TEST(RulePass, PlannedAtCompileTimeEqualsPlannedAtRunTime) {
  const auto& rules = kGbkRules<kEveryKindOfPass>;
  std::vector<RulePass::Plan> atRunTime;
  RulePass::PlanPasses(rules, [&](RulePass::Step::Kind kind, std::size_t at, std::size_t count) {
    atRunTime.push_back({kind, at, count});
  });
  using Step = RulePass::Step;
  const std::vector<RulePass::Plan> expected = {
      {Step::kTogether, 0, 2}, {Step::kRuns, 2, 2}, {Step::kStopWords, 4, 2},
      {Step::kWindows, 6, 2},  {Step::kSingle, 8, 1},
  };
  EXPECT_TRUE(atRunTime == expected);
  // The passes made at compile time, and at run time: the same rules, kinds and tables.
  const RulePass atCompileTime(rules, kRuleSteps<kEveryKindOfPass>);
  const RulePass built(rules);
  ASSERT_EQ(atCompileTime.PassCount(), 5);
  ASSERT_EQ(built.PassCount(), 5);
  auto same = [](auto a, auto b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); };
  for (int k = 0; k < 5; ++k) {
    const Step& a = atCompileTime.Steps()[k];
    const Step& b = built.Steps()[k];
    EXPECT_EQ(a.kind, expected[k].kind) << "pass " << k;
    EXPECT_EQ(a.rules.data(), rules.data() + expected[k].at) << "pass " << k;
    EXPECT_EQ(a.rules.size(), expected[k].count) << "pass " << k;
    EXPECT_EQ(b.kind, a.kind) << "pass " << k;
    EXPECT_TRUE(same(a.stopWordLengths, b.stopWordLengths) && same(a.stopWordGroupStart, b.stopWordGroupStart) &&
                same(a.stopWordGroupRules, b.stopWordGroupRules) && same(a.stopWordRules, b.stopWordRules))
        << "pass " << k;
    EXPECT_EQ(a.anchors.size(), b.anchors.size()) << "pass " << k;
    EXPECT_EQ(a.anchorGroups.size(), b.anchorGroups.size()) << "pass " << k;
    EXPECT_EQ(a.windowReach, b.windowReach) << "pass " << k;
    EXPECT_EQ(a.keepsLength, b.keepsLength) << "pass " << k;
  }
  // "," and "!" become one space each: the text keeps its length. No other pass is written over.
  EXPECT_TRUE(atCompileTime.Steps()[0].keepsLength);
  for (int k = 1; k < 5; ++k) EXPECT_FALSE(atCompileTime.Steps()[k].keepsLength) << "pass " << k;
  const Step& stopWords = atCompileTime.Steps()[2];
  EXPECT_EQ(stopWords.stopWordLengths['o'], 1u << 2);  // " of ": a word of two bytes begins with 'o'
  EXPECT_EQ(stopWords.stopWordLengths['a'], 1u << 1);
  const Step& windows = atCompileTime.Steps()[3];  // "2014" and "20", looked for by '4' and '0'
  ASSERT_EQ(windows.anchorGroups.size(), 2u);
  EXPECT_EQ(windows.anchorGroups[0].byte, '4');
  EXPECT_EQ(windows.windowReach, 4u + 2u + 4u);
  const RulePass& pass = atCompileTime;
  for (const char* utf8 : {"of a, a of  of a 2014! 20 与此同时，x", "", " a  a   a 2020 ,,!"}) {
    const ByteText text = Gbk(utf8);
    EXPECT_EQ(Hex(pass.Apply(text)), Hex(ApplyRules(text, std::span<const GbkRuleView>(rules)))) << utf8;
  }
}

// ApplyFewRules passes over rules that find nothing and must give what ApplyRules gives: on the
// stages' lists and on lists over a tiny alphabet (rules of one byte, a two-byte character whose
// second byte is a space, texts ending in a lone first byte).
TEST(ApplyFewRules, EqualsRuleByRule) {
  std::mt19937 rng(71);
  const std::vector<ByteText> chars = {"a", "b", " ", ",", test::Zh("甲"), "\x81 ", "\x81"};
  std::vector<GbkRules> lists = {ToGbkRules(ChineseNormalizationRules()),
                                 ToGbkRules(EnglishNormalizationRules()),
                                 ToGbkRules(ChineseTermTextRules()),
                                 ToGbkRules(EnglishTermTextRules())};
  for (int k = 0; k < 300; ++k) {
    GbkRules rules;
    for (int n = 1 + static_cast<int>(rng() % 6); n > 0; --n) {
      rules.emplace_back(RandomWord(chars, 1, 2, rng), RandomWord(chars, 0, 2, rng));
    }
    lists.push_back(rules);
  }
  for (const GbkRules& rules : lists) {
    std::vector<GbkRuleView> views;
    for (const auto& [from, to] : rules) views.emplace_back(from, to);
    const std::vector<ByteText> vocabulary = VocabularyOf(rules);
    for (int t = 0; t < 40; ++t) {
      ByteText text;
      for (int n = static_cast<int>(rng() % 12); n > 0; --n) text += vocabulary[rng() % vocabulary.size()];
      if (rng() % 4 == 0) text += "\xB5";  // a lone first byte at the end
      ASSERT_EQ(Hex(ApplyFewRules(text, views)), Hex(ApplyRules(text, rules)))
          << "rules " << Show(rules) << "\ntext " << Hex(text);
    }
  }
}

}  // namespace
}  // namespace sumvelo
