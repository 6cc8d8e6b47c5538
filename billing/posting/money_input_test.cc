/*
 * Table-driven tests of the money input readers. Each case pairs a text with the expected
 * optional, and the text is streamed on failure so the failing case is named. The cases sit on the
 * edges of each rule: bare points on either side, negative zero, a sign where none is allowed,
 * separators, three decimals, the upper bound, exponents, blanks and a plus sign.
 */
#include "billing/posting/money_input.h"

#include <gtest/gtest.h>

namespace billing {
namespace {

TEST(ReadAmountText, TakesOnlyAnAmountInFull) {
  struct Case {
    const char* text;
    bool allow_negative;
    std::optional<float> amount;
  } cases[] = {
      {"20.05", false, 20.05f},
      {"25", false, 25.0f},
      {".5", false, .5f},
      {"5.", false, 5.0f},
      {"0", false, 0.0f},
      {"99999.99", false, 99999.99f},
      {"-25.00", true, -25.0f},
      {"-0", true, 0.0f},
      {"-25", false, std::nullopt},
      {"$25", true, std::nullopt},
      {"25,50", true, std::nullopt},
      {"12.345", true, std::nullopt},
      {"100000", true, std::nullopt},
      {"-100000", true, std::nullopt},
      {"1.2.3", true, std::nullopt},
      {"abc", true, std::nullopt},
      {".", true, std::nullopt},
      {"-", true, std::nullopt},
      {"1e3", true, std::nullopt},
      {"2 5", true, std::nullopt},
      {"", true, std::nullopt},
      {"+5", true, std::nullopt},
  };
  // The optionals are compared directly, so nullopt matches only nullopt, and an accepted text
  // must equal its float literal.
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAmountText(c.text, c.allow_negative), c.amount) << c.text;
  }
}

TEST(IsRefusedCheckNumber, RefusesWhatTheQueueWouldReadAsARequest) {
  for (const char* text : {"BNK*", "12*4", "OKNOW", "OKNOW1", "ADJUST", "ADJUST99", "*"}) {
    EXPECT_TRUE(IsRefusedCheckNumber(text)) << text;
  }
  // "XOKNOW" and "ADJU" are taken, because the keywords count only in full and only at the start.
  for (const char* text : {"1234", "CASH", "OK", "ADJU", "XOKNOW", "D1234"}) {
    EXPECT_FALSE(IsRefusedCheckNumber(text)) << text;
  }
}

TEST(ReadDaysText, TakesAWholeNumberFrom1To999) {
  EXPECT_EQ(ReadDaysText("30"), 30);
  EXPECT_EQ(ReadDaysText("1"), 1);
  EXPECT_EQ(ReadDaysText("999"), 999);
  // "000" passes the digit and length checks and fails only as zero, while "1000" fails on its
  // length.
  for (const char* text : {"0", "1000", "-5", "3.5", "abc", "", "000"}) {
    EXPECT_EQ(ReadDaysText(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace billing
