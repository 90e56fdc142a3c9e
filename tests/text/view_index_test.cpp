#include "text/view_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sumvelo {
namespace {

// Numbers in order of first addition; a repeat gets its first number back; texts that differ
// only in length, only after their first eight bytes, or not at all apart from the empty text
// are told apart.
TEST(ViewIndex, NumbersDistinctTextsInTheOrderTheyCome) {
  const std::vector<std::string> added = {"whale", "", "whales", "whale", "abcdefgh1", "abcdefgh2",
                                          "",      "abcdefgh1", "\xB5\xC4", "whal"};
  const std::vector<std::size_t> numbers = {0, 1, 2, 0, 3, 4, 1, 3, 5, 6};
  ViewIndex index;
  for (std::size_t k = 0; k < added.size(); ++k) {
    EXPECT_EQ(index.Add(added[k]), numbers[k]) << "'" << added[k] << "'";
  }
  ASSERT_EQ(index.Size(), 7u);
  EXPECT_EQ(index.Text(2), "whales");
  EXPECT_EQ(index.Text(5), "\xB5\xC4");
}

// Many more texts than the table first holds: it grows and still finds every one.
TEST(ViewIndex, KeepsItsNumbersWhenItGrows) {
  std::vector<std::string> texts;
  for (int k = 0; k < 5000; ++k) texts.push_back("sentence number " + std::to_string(k));
  ViewIndex index;
  for (std::size_t k = 0; k < texts.size(); ++k) ASSERT_EQ(index.Add(texts[k]), k);
  for (std::size_t k = 0; k < texts.size(); ++k) ASSERT_EQ(index.Add(texts[k]), k);
  EXPECT_EQ(index.Size(), texts.size());
}

}  // namespace
}  // namespace sumvelo
