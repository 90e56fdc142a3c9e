// PatternSet against FindText, on generated texts and patterns from a tiny alphabet: two-byte
// characters whose second byte is an ASCII letter or equals another's first byte, ASCII in
// either case, empty patterns, a lone first byte at the end of text or pattern; short texts
// and texts long enough to be searched pattern by pattern.
#include "summary/pattern_set.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "stage_support.h"
#include "text/primitives.h"

namespace sumvelo {
namespace {

using test::FromHex;
using test::Hex;

// ExpectAsFindText checks that found[k] tells, for every pattern k, whether FindText finds it
// in `text` ignoring case.
void ExpectAsFindText(const std::vector<bool>& found, const std::vector<ByteText>& patterns, ByteView text) {
  ASSERT_EQ(found.size(), patterns.size());
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    EXPECT_EQ(found[k], FindText(text, patterns[k], true) != -1)
        << "pattern " << Hex(patterns[k]) << " in " << Hex(text);
  }
}

TEST(PatternSet, FindsWhatFindTextFindsIgnoringCase) {
  const std::vector<ByteText> alphabet = {FromHex("B1 A6"), FromHex("D3 F1"), FromHex("A6 B1"),
                                          FromHex("81 41"), FromHex("81 61"), "A", "a", "1", " "};
  std::mt19937 rng(11);
  auto generate = [&](int maxElements) {
    ByteText t;
    const int n = static_cast<int>(rng() % static_cast<unsigned>(maxElements + 1));
    for (int k = 0; k < n; ++k) t += alphabet[rng() % alphabet.size()];
    if (rng() % 6 == 0) t += '\x81';
    return t;
  };
  for (int round = 0; round < 4000 && !HasFailure(); ++round) {
    std::vector<ByteText> patterns;
    const int count = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < count; ++k) patterns.push_back(generate(3));
    const ByteText text = generate(round % 8 == 0 ? 900 : 12);  // long ones past the walk
    const PatternSet set(std::vector<ByteView>(patterns.begin(), patterns.end()));
    std::vector<bool> found;
    set.Find(text, found);
    ExpectAsFindText(found, patterns, text);
  }
}

// FindInAscii on texts of ASCII bytes only, of every length up to a few blocks of sixteen:
// patterns of one to five bytes from a tiny alphabet in either case (some without letters), so
// that first and last bytes often agree where the middle does not, and matches stand at either
// end; and a text too long to be searched by bytes.
TEST(PatternSet, FindsWhatFindTextFindsInAsciiTexts) {
  const std::string alphabet = "aAbB c1";
  std::mt19937 rng(23);
  auto generate = [&](std::size_t n) {
    ByteText t;
    for (std::size_t k = 0; k < n; ++k) t += alphabet[rng() % alphabet.size()];
    return t;
  };
  for (int round = 0; round < 3000 && !HasFailure(); ++round) {
    std::vector<ByteText> patterns;
    for (int k = 0; k < 6; ++k) patterns.push_back(generate(1 + rng() % 5));
    if (round % 10 == 0) patterns.push_back("");
    const ByteText text = generate(round % 100 == 0 ? 1100 : static_cast<std::size_t>(round % 70));
    const PatternSet set(std::vector<ByteView>(patterns.begin(), patterns.end()));
    std::vector<bool> found;
    set.FindInAscii(text, found);
    ExpectAsFindText(found, patterns, text);
  }
}

}  // namespace
}  // namespace sumvelo
