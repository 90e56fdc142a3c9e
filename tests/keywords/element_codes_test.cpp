// Element codes as RebuildCharSequence cuts the text: a byte of 0x80 or more and the byte after
// it (whatever it is) make one code, any other byte one of its own, a first byte at the very
// end one alone.
#include "keywords/element_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "stage_support.h"

namespace sumvelo {
namespace {

using test::FromHex;
using test::Hex;

TEST(ElementCodes, PairsAFirstByteWithTheNextAndLeavesALastOneAlone) {
  const struct {
    ByteText text;
    std::vector<Code> codes;
  } kCases[] = {
      {"", {}},
      {"a", {0x61}},
      {FromHex("81"), {0x81}},
      {"a b", {0x61, 0x20, 0x62}},
      {FromHex("B1 A6"), {0xB1A6}},
      {FromHex("B1 20 61"), {0xB120, 0x61}},  // the second byte may be ASCII
      {FromHex("61 B1 A6 20 FE"), {0x61, 0xB1A6, 0x20, 0xFE}},
      {FromHex("B1 A6 B1"), {0xB1A6, 0xB1}},
      {FromHex("80 80 80"), {0x8080, 0x80}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ElementCodes(c.text), c.codes) << Hex(c.text);
    // With the table of the codes present: the same codes, each marked, no other.
    CodeSet present;
    present.fill(~std::uint64_t{0});  // whatever it held before is forgotten
    EXPECT_EQ(ElementCodes(c.text, &present), c.codes) << Hex(c.text);
    for (std::size_t code = 0; code < std::size_t{1} << 16; ++code) {
      const bool returned = std::find(c.codes.begin(), c.codes.end(), code) != c.codes.end();
      const bool marked = (present[code / 64] >> (code % 64) & 1) != 0;
      ASSERT_EQ(marked, returned) << Hex(c.text) << " code " << code;
    }
  }
}

}  // namespace
}  // namespace sumvelo
