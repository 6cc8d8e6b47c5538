// All number text of the system in one place: plain numbers as the DOS programs printed them,
// print zones, number pictures, the numeric reading of a text, rounding into 16-bit fields and
// the cent rules of money.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// Plain number text: a leading blank (or "-"), the shortest decimal text that reads back as the
// value with at most 7 significant digits for single (16 for double), no decimal point for whole
// numbers, no zero before the point (".5", "-.25"), exponent form ("1E+07", "1.234568E+07",
// "1E-08") where the fixed form would need more digits than the precision allows; then a
// trailing blank. PRINT and PRINT # wrote numbers this way.
std::string PlainNumberText(float value);
std::string PlainNumberText(double value);
// The same text without its leading and trailing blanks ("12.5", "-3", ".5").
std::string NumberText(float value);
std::string NumberText(double value);

// Print zones are 14 columns wide: blanks up to the start of the next zone (column 15, 29, ...),
// as a comma between PRINT items did. A line already at a zone start still moves a full zone.
void AdvanceToNextPrintZone(std::string& line);

// Numeric reading of a text: leading blanks skipped, an optional sign, digits with one ".", an
// optional exponent ("E" or "D"); reading stops at the first character that cannot continue the
// number; blanks inside the number are skipped; no number gives 0.
double NumericValue(std::string_view text);

// Rounding into 16-bit fields: to the nearest integer, a half to the even neighbour. A value
// outside -32768..32767 is an overflow failure (code 6).
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);

// Formatted numbers by picture ("#" digit, "," grouping, "." point with rounding, leading "$$",
// "**", "+" and trailing "-" where the system uses them); a number too wide for its field is
// written whole with "%" before it.
std::string FormatPicture(std::string_view picture, double value);

// The value a single stands for: its 7-significant-digit decimal text read back exactly.
// Money rules act on this value, not on the binary one (0.53 is 0.53, not 0.529999...).
double DecimalValue(float value);

// Money floored to whole cents on its decimal value: 12.349 gives 12.34, 0.53 stays 0.53,
// -0.30 stays -0.30, -0.004 gives -0.01.
float FloorToCents(float value);
// Money rounded half up to cents on its decimal value (the cost calculation's rule).
float RoundHalfUpToCents(float value);

}  // namespace common
