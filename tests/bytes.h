// Bytes in tests: showing them as hex, writing them as hex, and encoding code points as UTF-8.
// Standard library only, for every test program.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace sumvelo::test {

// Hex renders bytes as "61 D6 ..." so that failures show exactly what was compared; "(empty)"
// for no bytes.
inline std::string Hex(std::string_view t) {
  std::string out;
  char buf[4];
  for (unsigned char c : t) {
    std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", c);
    out += buf;
  }
  return out.empty() ? "(empty)" : out;
}

// FromHex turns "A1 FE 20" (spaces optional, either case) into bytes; other characters are
// passed over.
inline std::string FromHex(std::string_view hex) {
  std::string out;
  int high = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

// Utf8Of returns the UTF-8 bytes of code point cp (one to four bytes; surrogates and values
// above U+10FFFF are encoded as they come, for tests that need ill-formed input).
inline std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

}  // namespace sumvelo::test
