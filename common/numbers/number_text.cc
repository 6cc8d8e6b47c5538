// Number text as the DOS programs wrote and read it. Everything works on exact decimal digits
// taken from the binary value, so no rounding happens except where a rule asks for it.
#include "common/numbers/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "common/numbers/decimal_digits.h"
#include "platform/files/failure.h"

namespace common {
namespace {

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

}  // namespace

std::string PlainNumberText(float value) { return WithBlanks(NumberText(value)); }
std::string PlainNumberText(double value) { return WithBlanks(NumberText(value)); }
std::string PlainNumberText(int64_t value) { return WithBlanks(NumberText(value)); }

std::string NumberText(float value) {
  return NumberTextOf(static_cast<double>(value), kSingleDigits, 'E');
}
std::string NumberText(double value) { return NumberTextOf(value, kDoubleDigits, 'D'); }
std::string NumberText(int64_t value) {
  if (value > kLargestExactWhole || value < -kLargestExactWhole) {
    return NumberText(static_cast<double>(value));
  }
  return std::to_string(value);
}

void AdvanceToNextPrintZone(std::string& line) {
  constexpr size_t kZoneWidth = 14;
  line.append(kZoneWidth - line.size() % kZoneWidth, ' ');
}

std::optional<double> NumericValueInRange(std::string_view text) {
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
    if (magnitude > 0) return std::nullopt;
    return 0.0;
  }
  return value;
}

double NumericValue(std::string_view text) {
  std::optional<double> value = NumericValueInRange(text);
  if (!value)
    throw platform::Failure(platform::kOverflow, "number too large: " + std::string(text));
  return *value;
}

std::optional<float> SingleInRange(double value) {
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(value);
}

float ToSingle(double value) {
  std::optional<float> single = SingleInRange(value);
  if (!single) {
    throw platform::Failure(platform::kOverflow, "beyond single range: " + NumberText(value));
  }
  return *single;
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

}  // namespace common
