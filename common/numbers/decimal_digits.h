// The exact decimal digits of a binary number, rounded as the BASIC runtime rounded them: what
// number text and the money rules both work on, so neither rounds by accident.
#pragma once

#include <charconv>
#include <string>

namespace common {

// The digits a single prints (7) and a double prints (16).
constexpr int kSingleDigits = 7;
constexpr int kDoubleDigits = 16;

// value = 0.d1d2d3... x 10^exponent; digits has no leading or trailing zeros and is empty for
// zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  // Infinities and NaNs carry no digits; they only come from damaged records.
  bool non_finite = false;
  double non_finite_value = 0.0;
};

// The value rounded to `significant` digits, an exact tie away from zero.
Decimal RoundedDecimal(double value, int significant);

// The shortest decimal that reads back as the single.
Decimal ShortestDecimal(float value);

// The nearest float or double to the decimal.
template <typename T>
T ReadDecimal(const Decimal& decimal) {
  if (decimal.digits.empty()) return T{0};
  std::string text = (decimal.negative ? "-" : "") + decimal.digits + "e" +
                     std::to_string(decimal.exponent - static_cast<int>(decimal.digits.size()));
  T value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace common
