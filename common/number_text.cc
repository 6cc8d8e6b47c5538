// Number text as the DOS programs wrote and read it. Everything works on exact decimal digits
// taken from the binary value, so no rounding happens except where a rule asks for it.
#include "common/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

#include "platform/failure.h"

namespace common {
namespace {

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

// The value rounded to `significant` digits. A tie rounds away from zero, as the BASIC runtime
// did; printf would round it to even, so ties are decided here on the exact digits.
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
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", significant + kGuardDigits - 1, magnitude);
  Decimal decimal = ParseScientific(buffer, value < 0.0);
  bool looks_like_half = decimal.digits[static_cast<size_t>(significant)] == '5' &&
                         decimal.digits.find_first_not_of(
                             '0', static_cast<size_t>(significant) + 1) == std::string::npos;
  if (looks_like_half) {
    // A double's exact decimal expansion has at most 767 significant digits.
    char exact[820];
    std::snprintf(exact, sizeof exact, "%.780e", magnitude);
    decimal = ParseScientific(exact, value < 0.0);
  }
  bool round_up = decimal.digits[static_cast<size_t>(significant)] >= '5';
  decimal.digits.resize(static_cast<size_t>(significant));
  if (round_up) IncrementLastDigit(decimal);
  StripTrailingZeros(decimal);
  return decimal;
}

// The shortest decimal that reads back as the single.
Decimal ShortestDecimal(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                              std::chars_format::scientific);
  *result.ptr = '\0';
  Decimal decimal = ParseScientific(buffer, value < 0.0f);
  StripTrailingZeros(decimal);
  return decimal;
}

template <typename T>
T ReadDecimal(const Decimal& decimal) {
  if (decimal.digits.empty()) return T{0};
  std::string text = (decimal.negative ? "-" : "") + decimal.digits + "e" +
                     std::to_string(decimal.exponent - static_cast<int>(decimal.digits.size()));
  T value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Fixed form while it needs no more digit positions than the precision: up to 9999999 for a
// single, and down to .0000001 (1E-07) but not .00000001 or .00000015, which print as 1E-08 and
// 1.5E-07. The positions counted below 1 are the zeros after the point plus the digits, so
// .0001234 stays fixed and .0001234567 becomes 1.234567E-04. This is the rule the BASIC manuals
// gave for PRINT; doubles follow it with 16 positions and "D".
std::string DecimalText(const Decimal& decimal, int precision, char exponent_letter) {
  if (decimal.digits.empty()) return "0";
  const std::string& digits = decimal.digits;
  int count = static_cast<int>(digits.size());
  int exponent = decimal.exponent;
  std::string text = decimal.negative ? "-" : "";
  if (exponent > precision || (exponent <= 0 && count - exponent > precision)) {
    text += digits[0];
    if (count > 1) text += "." + digits.substr(1);
    int power = exponent - 1;
    text += exponent_letter;
    text += power < 0 ? '-' : '+';
    std::string power_text = std::to_string(std::abs(power));
    if (power_text.size() < 2) power_text.insert(0, "0");
    return text + power_text;
  }
  if (exponent <= 0) {
    return text + "." + std::string(static_cast<size_t>(-exponent), '0') + digits;
  }
  size_t whole = static_cast<size_t>(exponent);
  if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
  return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

// Printed as a word rather than digits.
std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0.0 ? "-INF" : "INF";
}

std::string NumberTextOf(double value, int precision, char exponent_letter) {
  Decimal decimal = RoundedDecimal(value, precision);
  if (decimal.non_finite) return NonFiniteText(value);
  return DecimalText(decimal, precision, exponent_letter);
}

std::string WithBlanks(std::string text) {
  if (text[0] != '-') text.insert(0, " ");
  return text + " ";
}

// --- Pictures -------------------------------------------------------------------------------

struct PictureField {
  size_t end = 0;
  // Picture characters left of the point: "#", ",", "$$", "**" and a leading "+". The number
  // with its sign and dollar sign is right-aligned in them.
  size_t left_width = 0;
  size_t decimals = 0;
  bool point = false;
  bool grouping = false;
  bool asterisk_fill = false;
  bool dollar = false;
  bool leading_plus = false;
  bool trailing_plus = false;
  bool trailing_minus = false;
};

bool StartsField(std::string_view picture, size_t i) {
  auto at = [&](size_t k) { return k < picture.size() ? picture[k] : '\0'; };
  char c = at(i);
  if (c == '#') return true;
  if (c == '.') return at(i + 1) == '#';
  if (c == '$' || c == '*') return at(i + 1) == c;
  if (c == '+') return at(i + 1) != '+' && StartsField(picture, i + 1);
  return false;
}

PictureField ParseField(std::string_view picture, size_t i) {
  PictureField field;
  auto at = [&](size_t k) { return k < picture.size() ? picture[k] : '\0'; };
  if (at(i) == '+') {
    field.leading_plus = true;
    ++field.left_width;
    ++i;
  }
  if (picture.substr(i, 3) == "**$") {
    field.asterisk_fill = field.dollar = true;
    field.left_width += 3;
    i += 3;
  } else if (picture.substr(i, 2) == "**") {
    field.asterisk_fill = true;
    field.left_width += 2;
    i += 2;
  } else if (picture.substr(i, 2) == "$$") {
    field.dollar = true;
    field.left_width += 2;
    i += 2;
  }
  for (; at(i) == '#' || at(i) == ','; ++i) {
    if (at(i) == ',') field.grouping = true;
    ++field.left_width;
  }
  if (at(i) == '.') {
    field.point = true;
    for (++i; at(i) == '#'; ++i) ++field.decimals;
  }
  if (!field.leading_plus && at(i) == '+') {
    field.trailing_plus = true;
    ++i;
  } else if (!field.leading_plus && at(i) == '-') {
    field.trailing_minus = true;
    ++i;
  }
  field.end = i;
  return field;
}

// Whole and fraction digits of the value at `decimals` places, a half rounded away from zero.
void FixedDigits(const Decimal& decimal, size_t decimals, std::string& whole,
                 std::string& fraction) {
  const std::string& digits = decimal.digits;
  long exponent = decimal.exponent;
  auto digit_at = [&](long index) {
    return index >= 0 && index < static_cast<long>(digits.size())
               ? digits[static_cast<size_t>(index)]
               : '0';
  };
  std::string all;
  for (long index = 0; index < exponent; ++index) all += digit_at(index);
  if (all.empty()) all = "0";
  long kept = exponent + static_cast<long>(decimals);
  for (long index = exponent; index < kept; ++index) all += digit_at(index);
  if (digit_at(kept) >= '5') {
    size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[i - 1];
    }
  }
  size_t whole_size = all.size() - decimals;
  whole = all.substr(0, whole_size);
  fraction = all.substr(whole_size);
  size_t first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
}

std::string Grouped(const std::string& whole) {
  std::string text;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) text += ',';
    text += whole[i];
  }
  return text;
}

std::string FieldText(const PictureField& field, const Decimal& decimal) {
  if (decimal.non_finite) return "%" + NonFiniteText(decimal.non_finite_value);
  std::string whole;
  std::string fraction;
  FixedDigits(decimal, field.decimals, whole, fraction);
  // A negative value that rounds to zero keeps its sign ("-0.00"), as PRINT USING showed it.
  bool negative = decimal.negative;
  std::string prefix;
  if (field.leading_plus) {
    prefix = negative ? "-" : "+";
  } else if (negative && !field.trailing_plus && !field.trailing_minus) {
    prefix = "-";
  }
  if (field.dollar) prefix += '$';
  std::string left = prefix + (field.grouping ? Grouped(whole) : whole);
  // The zero before the point is dropped when only that makes the number fit (".50", "-.50").
  if (left.size() > field.left_width && whole == "0" && field.point &&
      prefix.size() <= field.left_width) {
    left = prefix;
  }
  std::string text;
  if (left.size() > field.left_width) {
    text = "%" + left;
  } else {
    text = std::string(field.left_width - left.size(), field.asterisk_fill ? '*' : ' ') + left;
  }
  if (field.point) text += "." + fraction;
  if (field.trailing_plus) text += negative ? '-' : '+';
  if (field.trailing_minus) text += negative ? '-' : ' ';
  return text;
}

std::string FormatPictureDecimal(std::string_view picture, const Decimal& decimal) {
  std::string text;
  bool field_done = false;
  size_t i = 0;
  while (i < picture.size()) {
    if (picture[i] == '_' && i + 1 < picture.size()) {
      text += picture[i + 1];
      i += 2;
    } else if (StartsField(picture, i)) {
      // With one value, output ends where a second field would begin.
      if (field_done) break;
      PictureField field = ParseField(picture, i);
      text += FieldText(field, decimal);
      field_done = true;
      i = field.end;
    } else {
      text += picture[i++];
    }
  }
  if (!field_done) {
    throw platform::Failure(platform::kIllegalFunctionCall,
                            "number picture without a field: " + std::string(picture));
  }
  return text;
}

// --- Cents ----------------------------------------------------------------------------------

// The decimal a money single stands for: its 7-digit text, which takes off the binary error of
// amounts like 0.53; from 100000 up 7 digits no longer reach the cents, and rounding there would
// move the amount by up to half a dollar, so the shortest text that reads back is used.
Decimal CentsDecimal(float value) {
  Decimal decimal = RoundedDecimal(value, kSingleDigits);
  if (decimal.exponent > 5) decimal = ShortestDecimal(value);
  return decimal;
}

enum class CentRule { kFloor, kHalfUp };

float ToCents(float value, CentRule rule) {
  if (!std::isfinite(value)) return value;
  Decimal decimal = CentsDecimal(value);
  if (decimal.digits.empty()) return 0.0f;
  // value x 100 = mantissa x 10^shift, all in exact integers.
  int64_t mantissa = std::stoll(decimal.digits);
  int shift = decimal.exponent - static_cast<int>(decimal.digits.size()) + 2;
  if (shift >= 0) return ReadDecimal<float>(decimal);
  int64_t quotient = 0;
  int64_t remainder = mantissa;
  // The divisor 10^-shift, or a stand-in above the mantissa when it would not fit.
  int64_t divisor = std::numeric_limits<int64_t>::max();
  if (-shift <= 18) {
    divisor = 1;
    for (int k = 0; k < -shift; ++k) divisor *= 10;
    quotient = mantissa / divisor;
    remainder = mantissa % divisor;
  }
  int64_t cents = 0;
  if (rule == CentRule::kFloor) {
    cents = decimal.negative ? -quotient - (remainder != 0 ? 1 : 0) : quotient;
  } else if (decimal.negative) {
    cents = -quotient - (remainder > divisor - remainder ? 1 : 0);
  } else {
    cents = quotient + (remainder >= divisor - remainder ? 1 : 0);
  }
  if (cents == 0) return 0.0f;
  std::string text = std::to_string(cents) + "e-2";
  float result = 0.0f;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

}  // namespace

std::string PlainNumberText(float value) { return WithBlanks(NumberText(value)); }
std::string PlainNumberText(double value) { return WithBlanks(NumberText(value)); }

std::string NumberText(float value) {
  return NumberTextOf(static_cast<double>(value), kSingleDigits, 'E');
}
std::string NumberText(double value) { return NumberTextOf(value, kDoubleDigits, 'D'); }

void AdvanceToNextPrintZone(std::string& line) {
  constexpr size_t kZoneWidth = 14;
  line.append(kZoneWidth - line.size() % kZoneWidth, ' ');
}

double NumericValue(std::string_view text) {
  size_t i = 0;
  // VAL passed over tabs and line feeds as it did over blanks.
  auto skip_blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  };
  auto is_digit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  skip_blanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::string digits;
  long fraction_digits = 0;
  bool point = false;
  for (;; ++i) {
    skip_blanks();
    if (is_digit()) {
      digits += text[i];
      if (point) ++fraction_digits;
    } else if (i < text.size() && text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return 0.0;
  long exponent = 0;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    ++i;
    skip_blanks();
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    // Far beyond any double; the cap only keeps the count from overflowing.
    constexpr long kExponentCap = 100000;
    for (skip_blanks(); is_digit(); ++i, skip_blanks()) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
    }
    if (exponent_negative) exponent = -exponent;
  }
  long power = exponent - fraction_digits;
  std::string number = (negative ? "-" : "") + digits + "e" + std::to_string(power);
  double value = 0.0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    size_t first = digits.find_first_not_of('0');
    long magnitude = static_cast<long>(digits.size() - first) + power;
    if (magnitude > 0) {
      throw platform::Failure(platform::kOverflow, "number too large: " + std::string(text));
    }
    return 0.0;
  }
  return value;
}

float ToSingle(double value) {
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) {
    throw platform::Failure(platform::kOverflow, "beyond single range: " + NumberText(value));
  }
  return static_cast<float>(value);
}

int16_t RoundToInt16(double value) {
  // nearbyint rounds a half to the even neighbour in the default rounding mode.
  double rounded = std::nearbyint(value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
    throw platform::Failure(platform::kOverflow, "beyond 16-bit range: " + NumberText(value));
  }
  return static_cast<int16_t>(rounded);
}

int32_t RoundToInt32(double value) {
  double rounded = std::nearbyint(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    throw platform::Failure(platform::kOverflow, "beyond 32-bit range: " + NumberText(value));
  }
  return static_cast<int32_t>(rounded);
}

std::string FormatPicture(std::string_view picture, double value) {
  return FormatPictureDecimal(picture, RoundedDecimal(value, kDoubleDigits));
}

std::string FormatPicture(std::string_view picture, float value) {
  return FormatPictureDecimal(picture, RoundedDecimal(static_cast<double>(value), kSingleDigits));
}

double DecimalValue(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  return ReadDecimal<double>(RoundedDecimal(static_cast<double>(value), kSingleDigits));
}

float FloorToCents(float value) { return ToCents(value, CentRule::kFloor); }

float RoundHalfUpToCents(float value) { return ToCents(value, CentRule::kHalfUp); }

}  // namespace common
