/*
 * Converts the program's own UTF-8 literals to GBK at run time and maps GBK byte pairs back to
 * table code points. A copy of the table, sorted by byte pair at compile time, lets
 * GbkLiteralCodePoint binary-search; Gbk reuses the header's Convert and aborts on failure.
 */
#include "text/gbk_literal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace sumvelo {
namespace {

// The table again, sorted by GBK bytes, for reading the program's own texts back.
constexpr std::array<GbkTableEntry, gbk_literal_detail::kTable.size()> kByBytes = [] {
  std::array<GbkTableEntry, gbk_literal_detail::kTable.size()> sorted = gbk_literal_detail::kTable;
  std::sort(sorted.begin(), sorted.end(), [](const GbkTableEntry& a, const GbkTableEntry& b) {
    // This order must match the comparator given to lower_bound below, or the search misses
    // entries.
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  return sorted;
}();

[[noreturn]] void Fail(std::string_view utf8, const char* why) {
  std::fprintf(stderr, "sumvelo: internal text \"%.*s\": %s\n", static_cast<int>(utf8.size()),
               utf8.data(), why);
  std::abort();
}

}  // namespace

std::basic_string_view<GbkTableEntry> GbkLiteralTable() {
  return {gbk_literal_detail::kTable.data(), gbk_literal_detail::kTable.size()};
}

char32_t GbkLiteralCodePoint(unsigned char first, unsigned char second) {
  const auto it = std::lower_bound(
      kByBytes.begin(), kByBytes.end(), std::pair{first, second},
      [](const GbkTableEntry& e, std::pair<unsigned char, unsigned char> key) {
        return e.first != key.first ? e.first < key.first : e.second < key.second;
      });
  // Only an exact match of both bytes counts: 0xA1, 0xA1 gives 0x3000, and an absent pair gives 0.
  return it != kByBytes.end() && it->first == first && it->second == second ? it->codePoint : 0;
}

ByteText Gbk(std::string_view utf8) {
  ByteText out;
  // Output never exceeds the input: ASCII stays one byte, and each table character takes two GBK
  // bytes for its three UTF-8 bytes.
  out.reserve(utf8.size());
  const char* failure = gbk_literal_detail::Convert(utf8, [&](char c) { out.push_back(c); });
  // Convert may already have put some bytes, but Fail aborts, so a partial result never escapes.
  if (failure != nullptr) Fail(utf8, failure);
  return out;
}

}  // namespace sumvelo
