// Gbk turns a UTF-8 literal of the program's own (a rule, a caption, a cue) into the GBK bytes
// the stages compare against, so that rule tables can be written and read as text. ASCII passes
// through; every other character must be one of the few the program's own texts use (the table
// below). Any other character, or malformed UTF-8, is a programming error: Gbk reports it and
// ends the program. The engine uses no conversion library; the boundary converts
// user text with a full GB18030 converter.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/byte_text.h"

namespace sumvelo {

ByteText Gbk(std::string_view utf8);

// GbkTableEntry and GbkLiteralTable expose the table so tests can check it against a converter.
struct GbkTableEntry {
  char32_t codePoint;
  unsigned char first, second;
};
std::basic_string_view<GbkTableEntry> GbkLiteralTable();

namespace gbk_literal_detail {

// Sorted by code point. Every non-ASCII character of the program's rule lists, cues and
// captions, with its GBK bytes.
inline constexpr std::array<GbkTableEntry, 76> kTable = {{
    {0x2014, 0xA1, 0xAA},  // —
    {0x2018, 0xA1, 0xAE},  // ‘
    {0x2019, 0xA1, 0xAF},  // ’
    {0x201C, 0xA1, 0xB0},  // “
    {0x201D, 0xA1, 0xB1},  // ”
    {0x2026, 0xA1, 0xAD},  // …
    {0x3000, 0xA1, 0xA1},  // 　
    {0x3001, 0xA1, 0xA2},  // 、
    {0x3002, 0xA1, 0xA3},  // 。
    {0x3013, 0xA1, 0xFE},  // 〓
    {0x4E00, 0xD2, 0xBB},  // 一
    {0x4E03, 0xC6, 0xDF},  // 七
    {0x4E09, 0xC8, 0xFD},  // 三
    {0x4E0D, 0xB2, 0xBB},  // 不
    {0x4E0E, 0xD3, 0xEB},  // 与
    {0x4E2A, 0xB8, 0xF6},  // 个
    {0x4E3A, 0xCE, 0xAA},  // 为
    {0x4E5D, 0xBE, 0xC5},  // 九
    {0x4E8C, 0xB6, 0xFE},  // 二
    {0x4E94, 0xCE, 0xE5},  // 五
    {0x4F1A, 0xBB, 0xE1},  // 会
    {0x4F55, 0xBA, 0xCE},  // 何
    {0x516B, 0xB0, 0xCB},  // 八
    {0x516D, 0xC1, 0xF9},  // 六
    {0x5173, 0xB9, 0xD8},  // 关
    {0x51FA, 0xB3, 0xF6},  // 出
    {0x5236, 0xD6, 0xC6},  // 制
    {0x5341, 0xCA, 0xAE},  // 十
    {0x539F, 0xD4, 0xAD},  // 原
    {0x540C, 0xCD, 0xAC},  // 同
    {0x5426, 0xB7, 0xF1},  // 否
    {0x56DB, 0xCB, 0xC4},  // 四
    {0x5982, 0xC8, 0xE7},  // 如
    {0x5B57, 0xD7, 0xD6},  // 字
    {0x5BFC, 0xB5, 0xBC},  // 导
    {0x5EA6, 0xB6, 0xC8},  // 度
    {0x5EFA, 0xBD, 0xA8},  // 建
    {0x5F3A, 0xC7, 0xBF},  // 强
    {0x606F, 0xCF, 0xA2},  // 息
    {0x62A5, 0xB1, 0xA8},  // 报
    {0x6307, 0xD6, 0xB8},  // 指
    {0x63D0, 0xCC, 0xE1},  // 提
    {0x6458, 0xD5, 0xAA},  // 摘
    {0x6539, 0xB8, 0xC4},  // 改
    {0x6587, 0xCE, 0xC4},  // 文
    {0x65F6, 0xCA, 0xB1},  // 时
    {0x662F, 0xCA, 0xC7},  // 是
    {0x6807, 0xB1, 0xEA},  // 标
    {0x6B64, 0xB4, 0xCB},  // 此
    {0x6C42, 0xC7, 0xF3},  // 求
    {0x6D88, 0xCF, 0xFB},  // 消
    {0x7684, 0xB5, 0xC4},  // 的
    {0x76EE, 0xC4, 0xBF},  // 目
    {0x786E, 0xC8, 0xB7},  // 确
    {0x793A, 0xCA, 0xBE},  // 示
    {0x79F0, 0xB3, 0xC6},  // 称
    {0x8868, 0xB1, 0xED},  // 表
    {0x8981, 0xD2, 0xAA},  // 要
    {0x8BA4, 0xC8, 0xCF},  // 认
    {0x8BAE, 0xD2, 0xE9},  // 议
    {0x8BCD, 0xB4, 0xCA},  // 词
    {0x8BF4, 0xCB, 0xB5},  // 说
    {0x8C03, 0xB5, 0xF7},  // 调
    {0x8FD9, 0xD5, 0xE2},  // 这
    {0x900F, 0xCD, 0xB8},  // 透
    {0x9192, 0xD0, 0xD1},  // 醒
    {0x952E, 0xBC, 0xFC},  // 键
    {0x9732, 0xC2, 0xB6},  // 露
    {0x9769, 0xB8, 0xEF},  // 革
    {0xFF01, 0xA3, 0xA1},  // ！
    {0xFF08, 0xA3, 0xA8},  // （
    {0xFF09, 0xA3, 0xA9},  // ）
    {0xFF0C, 0xA3, 0xAC},  // ，
    {0xFF1A, 0xA3, 0xBA},  // ：
    {0xFF1B, 0xA3, 0xBB},  // ；
    {0xFF1F, 0xA3, 0xBF},  // ？
}};

// Convert calls put(byte) for each GBK byte of `utf8`, in order, and returns nullptr; or, for a
// character outside the table or malformed UTF-8, what is wrong (some bytes may have been put).
// It runs at compile time too, so that rule tables can be converted there.
template <typename Put>
constexpr const char* Convert(std::string_view utf8, Put&& put) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      put(static_cast<char>(b));
      ++i;
      continue;
    }
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return "malformed UTF-8";
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<std::size_t>(k) >= utf8.size() ||
          (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) {
        return "malformed UTF-8";
      }
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    std::size_t lo = 0, hi = kTable.size();  // the first entry at or after cp
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (kTable[mid].codePoint < cp) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo == kTable.size() || kTable[lo].codePoint != cp) return "character missing from the table";
    put(static_cast<char>(kTable[lo].first));
    put(static_cast<char>(kTable[lo].second));
  }
  return nullptr;
}

}  // namespace gbk_literal_detail

// GbkSize returns the number of GBK bytes of `utf8`. Meant for compile time, where a text Gbk
// would refuse does not compile (at run time it would throw).
constexpr std::size_t GbkSize(std::string_view utf8) {
  std::size_t n = 0;
  if (gbk_literal_detail::Convert(utf8, [&](char) { ++n; }) != nullptr) throw "not a program text Gbk converts";
  return n;
}

// Utf8Literal carries a string literal into a template argument (kGbk below).
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&literal)[N]) {
    for (std::size_t k = 0; k < N; ++k) text[k] = literal[k];
  }
  constexpr std::string_view View() const { return std::string_view(text, N - 1); }
};

namespace gbk_literal_detail {

template <Utf8Literal kUtf8>
consteval std::array<char, GbkSize(kUtf8.View())> BytesOf() {
  std::array<char, GbkSize(kUtf8.View())> out{};
  std::size_t at = 0;
  Convert(kUtf8.View(), [&](char c) { out[at++] = c; });
  return out;
}

template <Utf8Literal kUtf8>
inline constexpr auto kBytes = BytesOf<kUtf8>();

}  // namespace gbk_literal_detail

// kGbk<"…"> is Gbk of the literal, worked out at compile time: a view of static bytes.
template <Utf8Literal kUtf8>
inline constexpr ByteView kGbk =
    ByteView(gbk_literal_detail::kBytes<kUtf8>.data(), gbk_literal_detail::kBytes<kUtf8>.size());

// GbkLiteralCodePoint returns the code point of the table character whose GBK bytes are
// first, second, or 0 when no table character has them (any other pair, ASCII bytes included).
char32_t GbkLiteralCodePoint(unsigned char first, unsigned char second);

}  // namespace sumvelo
