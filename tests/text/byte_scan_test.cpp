#include "text/byte_scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "tests/bytes.h"

namespace sumvelo {
namespace {

using test::Hex;

// ByteMask of one word, on random words of bytes near the edges of the trick: nothing marked
// exactly when no byte matches, the lowest mark on the first match, and every byte that matches
// marked (a mark above a match may be false, and callers look again).
TEST(ByteMask, MarksTheFirstMatchAndEveryMatch) {
  std::mt19937 random(11);
  const std::string alphabet("\x00\x01\x0D\x0E\x20\x21\x7F\x80\x81\xFF", 10);
  for (int k = 0; k < 20000; ++k) {
    char bytes[8];
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    const auto b = static_cast<unsigned char>(alphabet[random() % alphabet.size()]);
    const std::uint64_t mask = ByteMask(Load8(bytes), b);
    int first = -1;
    for (int i = 0; i < 8; ++i) {
      const bool match = static_cast<unsigned char>(bytes[i]) == b;
      if (match && first < 0) first = i;
      if (match) {
        ASSERT_NE(mask >> (8 * i + 7) & 1, 0u) << Hex(std::string(bytes, 8)) << " byte " << i;
      }
    }
    ASSERT_EQ(mask & ~kHighBits, 0u);
    if (first < 0) {
      ASSERT_EQ(mask, 0u) << Hex(std::string(bytes, 8));
    } else {
      ASSERT_EQ(std::countr_zero(mask), 8 * first + 7) << Hex(std::string(bytes, 8));
    }
  }
}

// Both ways of making a block's bits against a byte-by-byte comparison, for every byte value
// that stands in the block and for a few that do not, including 0x00 and 0x80 (the values at
// the edges of the word trick) beside their neighbours.
TEST(ByteMask64, SetsExactlyTheBitsOfTheByte) {
  std::mt19937 random(7);
  std::vector<std::string> blocks = {std::string(64, ' '), std::string(64, '\0'),
                                     std::string(64, '\x80')};
  for (int k = 0; k < 40; ++k) {
    std::string b(64, '\0');
    // Small alphabets that hold 0x00, 0x01, 0x7F, 0x80, 0x81 and 0xFF next to each other.
    const std::string alphabet = k % 2 == 0 ? std::string("\x00\x01 \x7F\x80\x81\xFF", 7) : "ab \xB5\xC4";
    for (char& c : b) c = alphabet[random() % alphabet.size()];
    blocks.push_back(b);
  }
  for (const std::string& block : blocks) {
    for (int v : {0x00, 0x01, 0x20, 0x61, 0x7F, 0x80, 0x81, 0xB5, 0xFF}) {
      std::uint64_t plain = 0;
      for (int k = 0; k < 64; ++k) {
        if (static_cast<unsigned char>(block[k]) == v) plain |= std::uint64_t{1} << k;
      }
      EXPECT_EQ(ByteMask64Words(block.data(), static_cast<unsigned char>(v)), plain) << Hex(block) << " byte " << v;
      EXPECT_EQ(ByteMask64(block.data(), static_cast<unsigned char>(v)), plain) << Hex(block) << " byte " << v;
    }
  }
}

// FirstNonAscii against a plain loop: a byte of 0x80 or more at every place of texts of up to
// three words, none at all, or several.
TEST(FirstNonAscii, FindsTheFirstByteOf0x80OrMore) {
  for (std::size_t size = 0; size <= 24; ++size) {
    const std::string ascii(size, 'a');
    EXPECT_EQ(FirstNonAscii(ascii), size);
    for (std::size_t at = 0; at < size; ++at) {
      for (char high : {'\x80', '\xD6', '\xFF'}) {
        std::string t = ascii;
        t[at] = high;
        if (at + 3 < size) t[at + 3] = '\xA1';  // a later one changes nothing
        EXPECT_EQ(FirstNonAscii(t), at) << Hex(t);
      }
    }
  }
}

// Every place in order, from the start and after a Seek to each position (going back from the
// end), in texts whose byte stands at the edges of blocks, nowhere or everywhere: each place
// once, then the size on every later call.
TEST(ByteWalk, VisitsEveryPlaceInOrderFromAnySeek) {
  std::vector<std::string> texts = {"", " ", "a", "  ", std::string(64, ' '), std::string(65, ' '),
                                    std::string("ab\0cd", 5)};
  for (std::size_t size : {63u, 64u, 65u, 127u, 128u, 129u, 200u}) {
    std::string t(size, 'x');
    for (std::size_t at : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{127}, size - 1}) {
      if (at < size) t[at] = ' ';
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    for (char b : {' ', 'x', '\0'}) {
      auto placesFrom = [&](std::size_t from) {
        std::vector<std::size_t> out;
        for (std::size_t i = from; i < t.size(); ++i) {
          if (t[i] == b) out.push_back(i);
        }
        out.push_back(t.size());
        out.push_back(t.size());  // asked again after the end
        return out;
      };
      auto walk = [&](ByteWalk& w) {
        std::vector<std::size_t> out;
        std::size_t at;
        while ((at = w.Next()) < t.size()) out.push_back(at);
        out.push_back(at);
        out.push_back(w.Next());
        return out;
      };
      ByteWalk fromStart(t, b);
      EXPECT_EQ(walk(fromStart), placesFrom(0)) << Hex(t);
      ByteWalk seeking(t, b);
      for (std::size_t from = t.size() + 1; from-- > 0;) {
        seeking.Seek(from);
        EXPECT_EQ(walk(seeking), placesFrom(from)) << Hex(t) << " from " << from;
      }
    }
  }
}

}  // namespace
}  // namespace sumvelo
