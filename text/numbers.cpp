#include "text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace sumvelo {
namespace {

constexpr int kSignificantDigits = 13;

// The 13 significant digits of x > 0, rounded half up on its exact decimal expansion, and the
// power of ten of the first of them.
struct Digits {
  char d[kSignificantDigits];
  int exponent;
};

// Rounds the 13 digits of `out` up by one unit of the last, carrying into the exponent when
// 9.999… becomes 10.
void RoundUp(Digits& out) {
  int k = kSignificantDigits - 1;
  while (k >= 0 && out.d[k] == '9') out.d[k--] = '0';
  if (k >= 0) {
    ++out.d[k];
  } else {
    out.d[0] = '1';
    ++out.exponent;
  }
}

// RoundedDigitsLiteral reads the exact expansion from the C library's printf.
Digits RoundedDigitsLiteral(double x) {
  // 41 significant digits decide the rounding unless they end in a run of 0s or 9s right after
  // the 14th digit; then the exact expansion does (glibc prints it exactly).
  char buf[1100];
  std::snprintf(buf, sizeof buf, "%.40e", x);
  auto runAfter14 = [&](const char* mant) {
    for (int k = 14; k < 41; ++k) {
      if (mant[k] != mant[14] || (mant[k] != '0' && mant[k] != '9')) return false;
    }
    return true;
  };
  std::string mant;  // digits only
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') mant.push_back(*p);
  }
  int exponent = std::atoi(p + 1);
  if (runAfter14(mant.c_str())) {
    std::snprintf(buf, sizeof buf, "%.800e", x);
    mant.clear();
    for (p = buf; *p && *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9') mant.push_back(*p);
    }
    exponent = std::atoi(p + 1);
  }
  Digits out{};
  for (int k = 0; k < kSignificantDigits; ++k) out.d[k] = mant[k];
  out.exponent = exponent;
  if (mant[kSignificantDigits] >= '5') RoundUp(out);
  return out;
}

// RoundedDigitsFast starts from the shortest decimal that reads back as x (std::to_chars). That
// decimal and x lie in the interval of reals that round to x, and no other decimal of 14 or
// fewer digits does. So a halfway point between two 13-digit values (14 digits, the last a 5)
// that is not the shortest decimal itself lies outside the interval, on the same side of both:
// rounding the shortest decimal rounds x. Only when the shortest decimal is such a halfway
// point can x lie on either side of it (or on it); that rare case goes to the exact expansion.
// The argument needs the interval to be narrower than a unit of the 14th digit, which holds for
// every normal double (53 bits); subnormals, with fewer bits, go to the exact expansion too.
Digits RoundedDigitsFast(double x) {
  if (x < std::numeric_limits<double>::min()) return RoundedDigitsLiteral(x);
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  (void)ec;  // 64 bytes hold every double
  // buf: d[.ddd…]e±xx
  const char* p = buf;
  char digits[20];
  int n = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  if (n == kSignificantDigits + 1 && digits[kSignificantDigits] == '5') {
    return RoundedDigitsLiteral(x);
  }
  Digits out{};
  for (int k = 0; k < kSignificantDigits; ++k) out.d[k] = k < n ? digits[k] : '0';
  out.exponent = exponent;
  if (n > kSignificantDigits && digits[kSignificantDigits] >= '5') RoundUp(out);
  return out;
}

// Reads `text` as the number parsers see it: the full-width forms as ASCII, every other
// two-byte character as a byte that fits no number (0x80).
class NumberReader {
 public:
  explicit NumberReader(ByteView t) : t_(t) {}
  int Peek() const {
    if (i_ >= t_.size()) return -1;
    const auto b = static_cast<unsigned char>(t_[i_]);
    if (b < 0x80) return b;
    if (i_ + 1 >= t_.size()) return 0x80;
    const auto c = static_cast<unsigned char>(t_[i_ + 1]);
    if (b == 0xA3 && c >= 0xA1 && c <= 0xFE) return c - 0x80;
    if (b == 0xA1 && c == 0xA1) return ' ';
    if (b == 0xA1 && c == 0xAB) return '~';
    if (b == 0xA1 && (c == 0xEE || c == 0xEF)) return '*';
    return 0x80;
  }
  void Next() {
    if (i_ < t_.size()) i_ += static_cast<unsigned char>(t_[i_]) >= 0x80 ? 2 : 1;
  }
  void SkipSpace() {
    for (int c = Peek(); c == ' ' || (c >= '\t' && c <= '\r'); c = Peek()) Next();
  }
  // Skips leading space and an optional sign; true when the sign was a minus.
  bool ReadLeadingSign() {
    SkipSpace();
    const int c = Peek();
    if (c != '+' && c != '-') return false;
    Next();
    return c == '-';
  }
  std::size_t Mark() const { return i_; }
  void Reset(std::size_t mark) { i_ = mark; }

 private:
  ByteView t_;
  std::size_t i_ = 0;
};

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// RealToText lays out the 13 digits that Rounded gives in the fixed or the exponent form.
template <Digits (*Rounded)(double)>
ByteText RealToText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  ByteText out = value < 0 ? "-" : "";
  const double x = std::fabs(value);
  // Whole numbers of up to 13 digits are written as they are: the common case of weights,
  // counts and unscaled scores.
  if (x < 1e13 && x == std::floor(x)) {
    return out + std::to_string(static_cast<long long>(x));
  }
  const Digits r = Rounded(x);
  int last = kSignificantDigits - 1;  // last non-zero digit
  while (last > 0 && r.d[last] == '0') --last;
  const int e = r.exponent;
  if (e < -4 || e >= kSignificantDigits) {
    out.push_back(r.d[0]);
    if (last > 0) {
      out.push_back('.');
      out.append(r.d + 1, r.d + last + 1);
    }
    out.push_back('e');
    out.push_back(e < 0 ? '-' : '+');
    const int magnitude = std::abs(e);  // at most 324
    out.push_back(static_cast<char>('0' + magnitude / 100));
    out.push_back(static_cast<char>('0' + magnitude / 10 % 10));
    out.push_back(static_cast<char>('0' + magnitude % 10));
    return out;
  }
  if (e >= 0) {
    out.append(r.d, r.d + e + 1);
    if (last > e) {
      out.push_back('.');
      out.append(r.d + e + 1, r.d + last + 1);
    }
    return out;
  }
  out.append("0.");
  out.append(static_cast<std::size_t>(-e - 1), '0');
  out.append(r.d, r.d + last + 1);
  return out;
}

}  // namespace

ByteText NumberToText(std::int32_t value) { return std::to_string(value); }

ByteText NumberToText(double value) { return RealToText<RoundedDigitsFast>(value); }

ByteText NumberToTextLiteral(double value) { return RealToText<RoundedDigitsLiteral>(value); }

double TextToNumber(ByteView text) {
  // Plain whole numbers (weights, counts, unscaled scores) are exact in a double as they are.
  if (!text.empty() && text.size() <= 15) {
    std::int64_t whole = 0;
    std::size_t k = 0;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) whole = whole * 10 + (text[k] - '0');
    if (k == text.size()) return static_cast<double>(whole);
  }
  NumberReader in(text);
  const bool negative = in.ReadLeadingSign();
  std::string number;  // the digits read, in the form from_chars takes
  bool anyDigit = false, point = false;
  for (int c = in.Peek();; c = in.Peek()) {
    if (IsDigit(c)) {
      number.push_back(static_cast<char>(c));
      anyDigit = true;
    } else if (c == '.' && !point) {
      number.push_back('.');
      point = true;
    } else {
      break;
    }
    in.Next();
  }
  if (!anyDigit) return 0;
  if (number.front() == '.') number.insert(number.begin(), '0');
  if (number.back() == '.') number.pop_back();
  const std::size_t beforeExponent = in.Mark();
  const int marker = in.Peek();
  if (marker == 'e' || marker == 'E' || marker == 'd' || marker == 'D') {
    in.Next();
    std::string exponent = "e";
    if (in.Peek() == '+' || in.Peek() == '-') {
      exponent.push_back(static_cast<char>(in.Peek()));
      in.Next();
    }
    bool expDigit = false;
    while (IsDigit(in.Peek())) {
      exponent.push_back(static_cast<char>(in.Peek()));
      expDigit = true;
      in.Next();
    }
    if (expDigit) {
      number += exponent;
    } else {
      in.Reset(beforeExponent);
    }
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the power of ten of the first non-zero digit, the
    // point's place plus the exponent, says which.
    const auto e = number.find('e');
    const std::string_view mantissa = std::string_view(number).substr(0, e);
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto lead = mantissa.find_first_not_of("0.");  // exists: a zero is never out of range
    long long power = lead < point ? static_cast<long long>(point - lead) - 1
                                   : -static_cast<long long>(lead - point);
    if (e != std::string::npos) {
      long long exponent = 0;
      for (std::size_t k = e + 1; k < number.size(); ++k) {
        if (!IsDigit(number[k])) continue;
        exponent = std::min(exponent * 10 + (number[k] - '0'), 1000000000LL);
      }
      power += number[e + 1] == '-' ? -exponent : exponent;
    }
    value = power < 0 ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

std::int32_t TextToInteger(ByteView text) {
  NumberReader in(text);
  const bool negative = in.ReadLeadingSign();
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  while (IsDigit(in.Peek())) {
    value = std::min(kLimit, value * 10 + (in.Peek() - '0'));
    in.Next();
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

std::int32_t RealToInteger(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

std::int32_t FloorToInteger(double x) {
  const double whole = std::floor(x);
  const std::int32_t w = RealToInteger(whole);
  return (x - whole > 0.999999999999) ? w + 1 : w;
}

}  // namespace sumvelo
