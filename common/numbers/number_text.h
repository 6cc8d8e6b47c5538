// Plain number text as the DOS programs printed it, print zones, number pictures, the numeric
// reading of a text and rounding into 16-bit fields. Money text and the cent rules are in
// common/numbers/money.h.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace common {

// Plain number text: a leading blank (or "-"), the shortest decimal text that reads back as the
// value with at most 7 significant digits for single (16 for double), no decimal point for whole
// numbers, no zero before the point (".5", "-.25"), exponent form ("1E+07", "1.234568E+07",
// "1E-08") where the fixed form would need more digits than the precision allows; then a
// trailing blank. PRINT and PRINT # wrote numbers this way. The value is rounded to those digits
// first, an exact half away from zero. Integers (record fields) print like doubles, which hold
// every 16- and 32-bit value whole.
std::string PlainNumberText(float value);
std::string PlainNumberText(double value);
// Whole numbers up to 2^53 either way, which a double holds exactly, print all their digits:
// their text is made without the decimal conversion, which a counter printed for every line
// would pay for nothing.
inline constexpr int64_t kLargestExactWhole = int64_t{1} << 53;
std::string PlainNumberText(int64_t value);
template <std::integral T>
std::string PlainNumberText(T value) {
  if (std::cmp_less_equal(value, kLargestExactWhole) &&
      std::cmp_greater_equal(value, -kLargestExactWhole)) {
    return PlainNumberText(static_cast<int64_t>(value));
  }
  return PlainNumberText(static_cast<double>(value));
}
// The same text without its leading and trailing blanks ("12.5", "-3", ".5").
std::string NumberText(float value);
std::string NumberText(double value);
std::string NumberText(int64_t value);
template <std::integral T>
std::string NumberText(T value) {
  if (std::cmp_less_equal(value, kLargestExactWhole) &&
      std::cmp_greater_equal(value, -kLargestExactWhole)) {
    return NumberText(static_cast<int64_t>(value));
  }
  return NumberText(static_cast<double>(value));
}

// Print zones are 14 columns wide: blanks up to the start of the next zone (column 15, 29, ...),
// as a comma between PRINT items did. A line already at a zone start still moves a full zone.
void AdvanceToNextPrintZone(std::string& line);

// Numeric reading of a text: leading blanks skipped, an optional sign, digits with one ".", an
// optional exponent ("E" or "D"); reading stops at the first character that cannot continue the
// number; blanks inside the number are skipped; no number gives 0. A number beyond the double
// range is an overflow failure (code 6), as it was for VAL.
double NumericValue(std::string_view text);
// The same reading for outside input, without the failure: nothing beyond the double range.
std::optional<double> NumericValueInRange(std::string_view text);

// A double stored into a single: the nearest single; beyond the single range an overflow
// failure (code 6), as an assignment to a single variable was.
float ToSingle(double value);
// The same without the failure: nothing beyond the single range.
std::optional<float> SingleInRange(double value);

// Rounding into 16-bit fields: to the nearest integer, a half to the even neighbour. A value
// outside -32768..32767 is an overflow failure (code 6).
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);
// Singles widen exactly; these only say so.
inline int16_t RoundToInt16(float value) { return RoundToInt16(static_cast<double>(value)); }
inline int32_t RoundToInt32(float value) { return RoundToInt32(static_cast<double>(value)); }

// Formatted numbers by picture ("#" digit, "," grouping, "." point with rounding, leading "$$",
// "**", "+" and trailing "-" where the system uses them); a number too wide for its field is
// written whole with "%" before it. Literal text around the one field is copied ("_" takes the
// next character literally). The value is first taken to the digits its type prints (16 for a
// double, 7 for a single), so a single shows the decimal it stands for: 2.675f gives "2.68".
std::string FormatPicture(std::string_view picture, double value);
std::string FormatPicture(std::string_view picture, float value);
template <std::integral T>
std::string FormatPicture(std::string_view picture, T value) {
  return FormatPicture(picture, static_cast<double>(value));
}

// The value a single stands for: its 7-significant-digit decimal text read back exactly.
// Money rules act on this value, not on the binary one (0.53 is 0.53, not 0.529999...).
double DecimalValue(float value);

}  // namespace common
