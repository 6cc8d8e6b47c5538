/*
 * Checks the number text, reading, rounding and picture routines against tables of inputs and the
 * exact text or value each must give. Routines that fail throw platform::Failure, and FailureCode
 * turns that into its code, so overflow and illegal-function-call cases compare codes without a
 * try block in each test. Each table-driven EXPECT_EQ streams its input, so a failing row names
 * itself.
 */
#include "common/numbers/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/files/failure.h"

namespace common {
namespace {

// Runs action and gives the code of the platform::Failure it throws, or 0 when it returns
// normally; any other exception leaves FailureCode and fails the test.
template <typename F>
int FailureCode(F&& action) {
  try {
    action();
  } catch (const platform::Failure& failure) {
    return failure.code();
  }
  return 0;
}

// 16777216.0f needs 8 digits in fixed form, so it takes exponent form rounded to 7 digits:
// 1.6777216 becomes 1.677722E+07.
TEST(PlainNumberText, SingleAsPrintWroteIt) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {12.5f, " 12.5 "},
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {-3.0f, "-3 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {0.1f, " .1 "},
      {1.0f / 3.0f, " .3333333 "},
      {1234567.0f, " 1234567 "},
      {9999999.0f, " 9999999 "},
      {16777216.0f, " 1.677722E+07 "},
      {1e7f, " 1E+07 "},
      {-1.5e30f, "-1.5E+30 "},
      // 1.99999988 rounds up to 7 digits and carries into a new leading digit.
      {1.9999999f, " 2 "},
      // Exact halves at the 8th digit round away from zero, not to even.
      {1234567.5f, " 1234568 "},
      {1234566.5f, " 1234567 "},
      // Below 1 the fixed form may use 7 digit positions after the point, zeros included.
      {1e-7f, " .0000001 "},
      {1e-8f, " 1E-08 "},
      {1.5e-7f, " 1.5E-07 "},
      {-1.5e-7f, "-1.5E-07 "},
      {0.0001f, " .0001 "},
      {0.00001f, " .00001 "},
      {0.0001234f, " .0001234 "},
      {0.0001234567f, " 1.234567E-04 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainNumberText(c.value), c.text) << c.text;
  }
}

// 1e16 needs 17 digits in fixed form, one more than a double's 16, so it prints in exponent form
// with "D" as the marker; 1e-16 still fits in 16 positions after the point.
TEST(PlainNumberText, DoubleUses16DigitsAndD) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.1, " .1 "},
      {2.5, " 2.5 "},
      {1.0 / 3.0, " .3333333333333333 "},
      {-123456789.0, "-123456789 "},
      {9999999999999998.0, " 9999999999999998 "},
      {1e16, " 1D+16 "},
      {1e-16, " .0000000000000001 "},
      {1e-17, " 1D-17 "},
      {1e100, " 1D+100 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainNumberText(c.value), c.text) << c.text;
  }
  // Narrow integers go through the integral template and then the int64_t overload.
  EXPECT_EQ(PlainNumberText(int16_t{-5}), "-5 ");
  EXPECT_EQ(PlainNumberText(int32_t{2147483647}), " 2147483647 ");
}

// Whole numbers print as the double they convert to, also past the digits a double holds.
TEST(PlainNumberText, WholeNumbersAsTheirDouble) {
  // The int64_t overload is called directly, so it must match the double text even past 2^53:
  // exact + 1 is not a double and must print as the double it rounds to, and 99999999999999999
  // becomes the double 1e17.
  const int64_t exact = int64_t{1} << 53;
  for (int64_t value : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{9999999}, int64_t{10000000},
                        exact - 1, exact, exact + 1, -exact, -exact - 1, int64_t{99999999999999999},
                        std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
    EXPECT_EQ(PlainNumberText(value), PlainNumberText(static_cast<double>(value))) << value;
    EXPECT_EQ(NumberText(value), NumberText(static_cast<double>(value))) << value;
  }
  // 2^64 - 1 is above 2^53, so the template takes the double path: it rounds to 2^64,
  // 18446744073709551616, whose 16 digits are 1.844674407370955 because the 17th digit, 1, rounds
  // down.
  EXPECT_EQ(PlainNumberText(uint64_t{18446744073709551615u}), " 1.844674407370955D+19 ");
  // std::cmp_less_equal compares unsigned with the signed bound without converting the bound to
  // unsigned.
  EXPECT_EQ(PlainNumberText(uint16_t{65535}), " 65535 ");
}

TEST(NumberText, DropsTheBlanks) {
  EXPECT_EQ(NumberText(12.5f), "12.5");
  EXPECT_EQ(NumberText(-3.0f), "-3");
  EXPECT_EQ(NumberText(0.5), ".5");
  EXPECT_EQ(NumberText(1e7f), "1E+07");
  // An infinite single prints as "INF".
  EXPECT_EQ(NumberText(std::numeric_limits<float>::infinity()), "INF");
}

// A line of 14 is already at a zone start and still moves a full zone, to 28; an empty line goes
// to 14.
TEST(AdvanceToNextPrintZone, PadsToTheNextMultipleOf14) {
  struct Case {
    size_t length;
    size_t padded;
  } cases[] = {{0, 14}, {3, 14}, {13, 14}, {14, 28}, {15, 28}, {28, 42}};
  for (const Case& c : cases) {
    std::string line(c.length, 'x');
    AdvanceToNextPrintZone(line);
    EXPECT_EQ(line, std::string(c.length, 'x') + std::string(c.padded - c.length, ' ')) << c.length;
  }
}

// "1 2" reads as 12 because blanks inside the number are skipped; "--5" gives 0 because a second
// sign cannot continue; "1E" and "1E+x" keep 1; "1,000" stops at the comma; "1E-400" gives 0
// without a failure, and "0E999" is 0, not an overflow.
TEST(NumericValue, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0.0},        {"abc", 0.0},     {"12abc", 12.0},  {" -3.5x", -3.5}, {"1.2.3", 1.2},
      {"  42  ", 42.0}, {"+7", 7.0},      {"1 2", 12.0},    {"- 5", -5.0},    {"--5", 0.0},
      {".5", 0.5},      {".", 0.0},       {"-", 0.0},       {"E5", 0.0},      {"1E3", 1000.0},
      {"1d2", 100.0},   {"2.5e-1", 0.25}, {"1 E 2", 100.0}, {"1E", 1.0},      {"1E+x", 1.0},
      {"1,000", 1.0},   {"12#5", 12.0},   {"0.1", 0.1},     {"\t7", 7.0},     {"1E-400", 0.0},
      {"0E999", 0.0},   {"007", 7.0},     {"-0.25", -0.25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NumericValue, BeyondTheDoubleRangeIsAnOverflow) {
  EXPECT_EQ(FailureCode([] { NumericValue("1E999"); }), platform::kOverflow);
  EXPECT_EQ(FailureCode([] { NumericValue("-99999999999E300"); }), platform::kOverflow);
}

// The reading for outside input gives nothing where NumericValue fails, and throws nothing.
TEST(NumericValueInRange, NothingBeyondTheDoubleRange) {
  EXPECT_EQ(NumericValueInRange("1E999"), std::nullopt);
  EXPECT_EQ(NumericValueInRange("-99999999999E300"), std::nullopt);
  // Four hundred nines are far past the largest double, which has 309 digits, so the reading gives
  // nothing.
  EXPECT_EQ(NumericValueInRange(std::string(400, '9')), std::nullopt);
  EXPECT_EQ(NumericValueInRange("1E-999"), 0.0);
  // Blanks are skipped and "D" is an exponent: 15.5 times 10 is 155, and "x" ends the number.
  EXPECT_EQ(NumericValueInRange(" 1 5.5D1x"), 155.0);
  // 1e39 is above the largest single, about 3.4e38.
  EXPECT_EQ(SingleInRange(1e39), std::nullopt);
  EXPECT_EQ(SingleInRange(-3.4e38), -3.4e38f);
}

TEST(ToSingle, RoundsToNearestAndFailsBeyondRange) {
  EXPECT_EQ(ToSingle(0.1), 0.1f);
  EXPECT_EQ(ToSingle(-3.4e38), -3.4e38f);
  EXPECT_EQ(FailureCode([] { ToSingle(1e39); }), platform::kOverflow);
  EXPECT_EQ(FailureCode([] { ToSingle(-1e39); }), platform::kOverflow);
}

// -32768.5 rounds to its even neighbour -32768, which is in range, and -32767.6 rounds to -32768
// as well.
TEST(RoundToInt16, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int16_t rounded;
  } cases[] = {
      {2.5, 2},           {3.5, 4},         {-2.5, -2},         {-3.5, -4},
      {1.5, 2},           {0.49, 0},        {-0.5, 0},          {32767.4, 32767},
      {-32768.5, -32768}, {32766.5, 32766}, {-32767.6, -32768},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToInt16(c.value), c.rounded) << c.value;
  }
}

TEST(RoundToInt16, OutsideTheRangeIsAnOverflow) {
  // 32767.5 rounds to its even neighbour 32768, which is out of range; NaN fails the same way.
  for (double value : {32767.5, -32769.0, 40000.0, std::nan("")}) {
    EXPECT_EQ(FailureCode([=] { RoundToInt16(value); }), platform::kOverflow) << value;
  }
}

TEST(RoundToInt32, RangeAndHalves) {
  EXPECT_EQ(RoundToInt32(2147483647.0), 2147483647);
  // -2147483647 - 1 is written this way because 2147483648 alone is not an int literal;
  // -2147483648.5 rounds to even and stays in range.
  EXPECT_EQ(RoundToInt32(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(RoundToInt32(40000.5), 40000);
  // 2147483647.5 rounds to the even 2147483648, one past the int32 range.
  EXPECT_EQ(FailureCode([] { RoundToInt32(2147483647.5); }), platform::kOverflow);
}

// 9.999 in "##.##" rounds to 10.00, which still fits in five places; -99.999 rounds to -100.00,
// which does not, so it gets "%". "###." shows the point with no decimals, so 5.5 rounds to 6.
TEST(FormatPicture, NumericFields) {
  struct Case {
    const char* picture;
    double value;
    const char* text;
  } cases[] = {
      {"###.##", 3.14159, "  3.14"},
      {"#,###.##", 1234.5, "1,234.50"},
      {"#,###,###", 1234567.0, "1,234,567"},
      {"##,###.##", -1234.5, "-1,234.50"},
      {"##.##", -1.5, "-1.50"},
      {"##.##", 0.5, " 0.50"},
      {"##", 0.0, " 0"},
      {"###.", 5.5, "  6."},
      // The zero before the point goes when there is no room for it.
      {"#.##", -0.5, "-.50"},
      {".##", 0.5, ".50"},
      // Halves round away from zero at the shown decimals.
      {"##.##", 0.125, " 0.13"},
      {"##.##", -0.125, "-0.13"},
      {"##", 2.5, " 3"},
      {"##", -2.5, "-3"},
      {"###.##", 2.675, "  2.68"},
      {"##.##", 9.999, "10.00"},
      {"##.##", -0.001, "-0.00"},
      // Too wide: "%" and the whole number.
      {"###", 12345.0, "%12345"},
      {"##.##", 123.456, "%123.46"},
      {"##.##", -99.999, "%-100.00"},
      {"#,###", 1e7, "%10,000,000"},
      // Dollar, asterisks and signs.
      {"$$###.##", 3.5, "   $3.50"},
      {"$$###.##", -3.5, "  -$3.50"},
      {"**###.##", 3.5, "****3.50"},
      {"**$##.##", 3.5, "***$3.50"},
      {"+###", 5.0, "  +5"},
      {"+###", -5.0, "  -5"},
      {"###+", 5.0, "  5+"},
      {"###+", -5.0, "  5-"},
      {"###-", -5.0, "  5-"},
      {"###-", 5.0, "  5 "},
      // Literal text around the field; output stops where a second field would begin.
      {"Total: ###.## dollars", 3.5, "Total:   3.50 dollars"},
      {"$###.##", 3.5, "$  3.50"},
      {"_###", 5.0, "# 5"},
      {"## ##", 1.0, " 1 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPicture(c.picture, c.value), c.text) << c.picture << " " << c.value;
  }
}

TEST(FormatPicture, SingleShowsItsSevenDigitValue) {
  // 2.675f is 2.67499995... in binary; its decimal value 2.675 rounds up.
  EXPECT_EQ(FormatPicture("###.##", 2.675f), "  2.68");
  // 123456789.0f is held as 123456792; its 7-digit value is 123456800, and that is what the
  // picture shows.
  EXPECT_EQ(FormatPicture("##########", 123456789.0f), " 123456800");
  EXPECT_EQ(FormatPicture("###", 42), " 42");
}

TEST(FormatPicture, NoFieldIsAnIllegalFunctionCall) {
  // A picture with no "#" field fails instead of copying the text.
  EXPECT_EQ(FailureCode([] { FormatPicture("abc", 1.0); }), platform::kIllegalFunctionCall);
}

// 16777216.0f prints as 1.677722E+07, so its decimal value is 16777220, not the binary 16777216.
TEST(DecimalValue, ReadsBackTheSevenDigitText) {
  struct Case {
    float value;
    double decimal;
  } cases[] = {
      {0.53f, 0.53},
      {0.1f, 0.1},
      {12.349f, 12.349},
      {-0.3f, -0.3},
      {16777216.0f, 1.677722e7},
      {1234567.5f, 1234568.0},
      {0.0f, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecimalValue(c.value), c.decimal) << c.decimal;
  }
}

}  // namespace
}  // namespace common
