// Exact decimal digits of binary numbers, taken from to_chars' exact conversions.
#include "common/numbers/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace common {
namespace {

// Reads the digits and exponent of printf's "d.ddde+XX".
Decimal ParseScientific(const char* text, bool negative) {
  Decimal decimal;
  decimal.negative = negative;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') decimal.digits += *p;
  }
  decimal.exponent = std::atoi(p + 1) + 1;
  return decimal;
}

// The digits of magnitude with `decimals` digits after the point of "d.ddde+XX", exact: to_chars
// with a precision converts as printf does, without printf's cost.
Decimal ScientificDigits(double magnitude, int decimals, bool negative) {
  char buffer[820];
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude,
                              std::chars_format::scientific, decimals);
  *result.ptr = '\0';
  return ParseScientific(buffer, negative);
}

void StripTrailingZeros(Decimal& decimal) {
  size_t last = decimal.digits.find_last_not_of('0');
  decimal.digits.resize(last == std::string::npos ? 0 : last + 1);
  if (decimal.digits.empty()) decimal.exponent = 0;
}

// Adds one unit at the last digit; a carry out of the first digit moves the exponent.
void IncrementLastDigit(Decimal& decimal) {
  std::string& digits = decimal.digits;
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') {
    digits[--i] = '0';
  }
  if (i == 0) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++decimal.exponent;
  } else {
    ++digits[i - 1];
  }
}

}  // namespace

// A tie rounds away from zero, as the BASIC runtime did; printf would round it to even, so ties
// are decided here on the exact digits.
Decimal RoundedDecimal(double value, int significant) {
  if (!std::isfinite(value)) {
    Decimal decimal;
    decimal.non_finite = true;
    decimal.non_finite_value = value;
    return decimal;
  }
  double magnitude = std::fabs(value);
  if (magnitude == 0.0) return Decimal{};
  // 24 digits beyond the kept ones decide every case but one that prints as an exact half.
  constexpr int kGuardDigits = 24;
  Decimal decimal = ScientificDigits(magnitude, significant + kGuardDigits - 1, value < 0.0);
  bool looks_like_half = decimal.digits[static_cast<size_t>(significant)] == '5' &&
                         decimal.digits.find_first_not_of(
                             '0', static_cast<size_t>(significant) + 1) == std::string::npos;
  if (looks_like_half) {
    // A double's exact decimal expansion has at most 767 significant digits.
    decimal = ScientificDigits(magnitude, 780, value < 0.0);
  }
  bool round_up = decimal.digits[static_cast<size_t>(significant)] >= '5';
  decimal.digits.resize(static_cast<size_t>(significant));
  if (round_up) IncrementLastDigit(decimal);
  StripTrailingZeros(decimal);
  return decimal;
}

Decimal ShortestDecimal(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                              std::chars_format::scientific);
  *result.ptr = '\0';
  Decimal decimal = ParseScientific(buffer, value < 0.0f);
  StripTrailingZeros(decimal);
  return decimal;
}

}  // namespace common
