// The alignment's own pieces that SentenceSpans and its literal form share, so that comparing the
// two cannot show their faults.
#include "run/span_alignment.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace sumvelo::spans {
namespace {

// WrittenInByFind counts as the rule reads: each " is " 2, "  not " 4, " said." 1, overlaps too.
std::size_t WrittenInByFind(std::string_view text) {
  std::size_t count = 0;
  for (const auto& [what, each] : {std::pair<std::string_view, std::size_t>{" is ", 2},
                                   {"  not ", 4}, {" said.", 1}}) {
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
      count += each;
    }
  }
  return count;
}

TEST(SentenceWrittenIn, CountsEachRewriteWhereverItStands) {
  const struct {
    std::string text;
    std::size_t expected;
  } kCases[] = {
      {"", 0},
      {" is ", 2},
      {"he is here", 2},
      {"this is it is so", 4},       // "is" inside a word does not count
      {"do  not  not go", 8},        // "  not " twice, the second one's spaces shared
      {"It was, he said.", 1},
      {" said.is ", 1},               // " is " needs its opening space
      {"a  is b", 2},                 // " is " after a space: the space before it counts
      {"an!is ! is !", 2},            // a space before '!' in the same eight bytes
      {"\xB0\xA1 is \xB0\xA1  not  said.", 7},
      {"twelve bytes is", 0},         // " is" at the end, without the space after
  };
  for (const auto& c : kCases) {
    Sentence sentence;
    sentence.Assign(c.text);
    EXPECT_EQ(sentence.WrittenIn(), c.expected) << c.text;
  }
}

TEST(SentenceWrittenIn, SameAsFindingEachRewriteOnGeneratedTexts) {
  const char* const pieces[] = {" ", "  ", "is", " is ", "not", "  not ", "said.", " said.", "a",
                                "!", "\xB0\xA1", "."};
  std::mt19937 rng(3);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int count = static_cast<int>(rng() % 14);
    for (int k = 0; k < count; ++k) text += pieces[rng() % std::size(pieces)];
    Sentence sentence;
    sentence.Assign(text);
    ASSERT_EQ(sentence.WrittenIn(), WrittenInByFind(text)) << testing::PrintToString(text);
    // A sentence refilled with a shorter one counts afresh.
    sentence.Assign(" is ");
    ASSERT_EQ(sentence.WrittenIn(), 2u);
  }
}

}  // namespace
}  // namespace sumvelo::spans
