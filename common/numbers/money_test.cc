#include "common/numbers/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/numbers/number_text.h"
#include "platform/files/failure.h"

namespace common {
namespace {

// Every money rule on the same amounts, so the difference between them shows in one place.
TEST(MoneyRules, EachRuleOnTheSameAmounts) {
  struct Case {
    float amount;
    const char* money_text;       // FormatMoney
    const char* form_money_text;  // FormMoneyText
    float floored;                // FloorToCents
    float half_up;                // RoundHalfUpToCents
    int64_t cents;                // MoneyToCents
  } cases[] = {
      {0.53f, "$.53", ".53", 0.53f, 0.53f, 53},
      {-4.95f, "-$4.95", "-4.95", -4.95f, -4.95f, -495},
      {20.05f, "$20.05", "20.05", 20.05f, 20.05f, 2005},
      // Seven digits print 123456.8; the cent rules keep the cents the single holds.
      {123456.78f, "$123456.80", "123456.80", 123456.78f, 123456.78f, 12345678},
      // The form shows what was typed; the floor takes it a cent down, the others to zero.
      {-0.004f, "-$0.00", "-.004", -0.01f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form_money_text);
    EXPECT_EQ(FormatMoney(c.amount), c.money_text);
    EXPECT_EQ(FormMoneyText(c.amount), c.form_money_text);
    EXPECT_EQ(FloorToCents(c.amount), c.floored);
    EXPECT_EQ(RoundHalfUpToCents(static_cast<double>(c.amount)), c.half_up);
    EXPECT_EQ(MoneyToCents(c.amount), c.cents);
    EXPECT_EQ(CentsToMoney(c.cents), c.amount == -0.004f ? 0.0f : c.amount);
  }
}

TEST(AddMoneyInCents, AddsWholeCents) {
  // The single sum is off by a binary unit that the floor of the next write turns into a cent.
  float single_sum = -25.0f + 20.05f;
  EXPECT_EQ(NumberText(single_sum), "-4.950001");
  EXPECT_EQ(FloorToCents(single_sum), -4.96f);
  EXPECT_EQ(AddMoneyInCents(-25.0f, 20.05f), -4.95f);
  EXPECT_EQ(FloorToCents(AddMoneyInCents(-25.0f, 20.05f)), -4.95f);

  struct Case {
    float a;
    float b;
    float sum;
  } cases[] = {
      {0.1f, 0.2f, 0.3f},          {0.53f, -0.53f, 0.0f},         {123456.78f, 0.01f, 123456.79f},
      {-4.9500008f, 0.0f, -4.95f}, {99999.99f, 0.01f, 100000.0f}, {-0.004f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddMoneyInCents(c.a, c.b), c.sum) << c.a << " + " << c.b;
  }
  // Above 131,071.99 singles are more than a cent apart: the limit the README states.
  float balance = 131072.0f;
  for (int i = 0; i < 3; ++i) balance = AddMoneyInCents(balance, 0.01f);
  EXPECT_EQ(MoneyToCents(balance), 13107205);
  EXPECT_EQ(AddMoneyInCents(131071.98f, 0.01f), 131071.99f);
}

TEST(MoneyToCents, RoundsTheDecimalValueToTheNearestCent) {
  struct Case {
    float amount;
    int64_t cents;
  } cases[] = {
      {0.0f, 0},          {-0.0f, 0},
      {0.005f, 1},        {-0.005f, -1},
      {0.0049f, 0},       {12.349f, 1235},
      {-12.349f, -1235},  {1e-30f, 0},
      {1e7f, 1000000000}, {1e15f, 100000000000000000},
  };
  for (const Case& c : cases) EXPECT_EQ(MoneyToCents(c.amount), c.cents) << c.amount;
}

TEST(MoneyToCents, BeyondWholeCentsIsAnOverflow) {
  for (float amount : {1e20f, -1e20f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()}) {
    try {
      MoneyToCents(amount);
      ADD_FAILURE() << amount;
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.code(), platform::kOverflow);
    }
  }
}

TEST(CentsToMoney, EveryWholeCentAmountRoundTrips) {
  auto check = [](int64_t cents) {
    float amount = static_cast<float>(static_cast<double>(cents) / 100.0);
    ASSERT_EQ(CentsToMoney(cents), amount) << cents;
    ASSERT_EQ(MoneyToCents(amount), cents) << cents;
  };
  for (int64_t cents = -30000; cents <= 30000; ++cents) check(cents);
  // Sparse over the amounts 7 digits cannot hold, up to 131072 dollars: beyond, singles are
  // more than a cent apart.
  for (int64_t cents = 30001; cents < 13107200; cents += 9973) check(cents);
}

TEST(FormatMoney, FloorsTheDecimalValue) {
  struct Case {
    float amount;
    const char* text;
  } cases[] = {
      {0.53f, "$.53"},
      {12.349f, "$12.34"},
      {-12.349f, "-$12.34"},  // the text floors the amount without its sign
      {-0.004f, "-$0.00"},
      {0.01f, "$.01"},
      {0.1f, "$.10"},
      {0.0f, "$0.00"},
      {-0.0f, "$0.00"},
      {12.5f, "$12.50"},
      {0.5f, "$.50"},
      {-3.0f, "-$3.00"},
      {1234.56f, "$1234.56"},
      {99999.99f, "$99999.99"},
      // Six whole-dollar digits leave room for tenths only; ten million takes the exponent.
      {123456.78f, "$123456.80"},
      {1e7f, "$1E+07.00"},
      {12345678.0f, "$1.234568E+07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatMoney(c.amount), c.text) << c.text;
  }
}

TEST(FormatWholeMoney, FloorsTheFifteenDigitDecimal) {
  struct Case {
    double amount;
    const char* text;
  };
  const Case cases[] = {
      {1234.56, "$1234.56"},
      {-5, "-$5.00"},
      {0, "$0.00"},
      {-0.0, "$0.00"},
      {0.5, "$.50"},
      {0.53, "$.53"},
      {12.349, "$12.34"},
      {-0.004, "-$.01"},
      {-0.30, "-$.30"},
      {0.1 + 0.2, "$.30"},
      {-99.999, "-$100.00"},
      {1e-9, "$0.00"},
      {123456789012.34, "$123456789012.34"},
      {999999999999999.0, "$999999999999999.00"},
      {1e300, "$1D+300"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatWholeMoney(c.amount), c.text) << c.amount;
  EXPECT_EQ(FormatWholeMoney(std::numeric_limits<double>::quiet_NaN()), "$?");
}

TEST(FormatMoney, ShowsEveryWholeCentAmountExactly) {
  for (int cents = 0; cents <= 30000; ++cents) {
    std::string whole = std::to_string(cents / 100);
    std::string expected = (whole == "0" && cents != 0 ? "" : whole) + "." +
                           std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
    float amount = static_cast<float>(cents) / 100.0f;
    ASSERT_EQ(FormatMoney(amount), "$" + expected) << cents;
    ASSERT_EQ(FormatMoney(-amount), (cents == 0 ? "$" : "-$") + expected) << cents;
  }
}

TEST(FloorToCents, FloorsTheDecimalValue) {
  struct Case {
    float value;
    float cents;
  } cases[] = {
      {12.349f, 12.34f},
      {0.53f, 0.53f},
      {-0.30f, -0.30f},
      {-0.004f, -0.01f},
      {0.0f, 0.0f},
      {12.5f, 12.5f},
      {0.01f, 0.01f},
      {-12.349f, -12.35f},
      {0.009999f, 0.0f},
      {1e-30f, 0.0f},
      {-1e-30f, -0.01f},
      {99999.99f, 99999.99f},
      {1e20f, 1e20f},
      // From 100000 up 7 digits would round 123456.78 to 123456.8.
      {123456.78f, 123456.78f},
      {-123456.78f, -123456.78f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloorToCents(c.value), c.cents) << c.value;
  }
}

TEST(FloorToCents, KeepsEveryWholeCentAmount) {
  // The binary floor takes a cent off about one such amount in twenty.
  auto check = [](int64_t cents) {
    float amount = static_cast<float>(static_cast<double>(cents) / 100.0);
    ASSERT_EQ(FloorToCents(amount), amount) << cents;
    ASSERT_EQ(RoundHalfUpToCents(static_cast<double>(amount)), amount) << cents;
  };
  for (int64_t cents = -30000; cents <= 30000; ++cents) check(cents);
  // Sparse over the amounts 7 digits cannot hold, up to a hundred million dollars.
  for (int64_t cents = 30001; cents < 10000000000; cents += 999983) check(cents);
}

TEST(RoundHalfUpToCents, HalvesGoUpOnTheValueItself) {
  struct Case {
    double value;
    float cents;
  } cases[] = {
      {0.125, 0.13f},
      {-0.125, -0.12f},
      {2.344, 2.34f},
      {-0.0051, -0.01f},
      {1.0, 1.0f},
      {0.53, 0.53f},
      {-1e-30, 0.0f},
      {1e-30, 0.0f},
      // The single 2.345 lies above 2.345 and the single -2.345 below -2.345.
      {static_cast<double>(2.345f), 2.35f},
      {static_cast<double>(-2.345f), -2.35f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfUpToCents(c.value), c.cents) << c.value;
  }
  EXPECT_TRUE(std::isnan(RoundHalfUpToCents(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_THROW(RoundHalfUpToCents(1e300), platform::Failure);
}

// The two rules that bring a value to cents, over values around every band a single's digits
// change in: a charge is rounded once on its value (as computed, a double, or as stored, a
// single); a stored single read as the amount typed goes through the shortest text that gives it
// back. Neither goes through a 7-digit text, which rounded 1234.5647 to 1234.565 and then up.
TEST(CentRules, ChargesAndTypedAmountsAroundEveryBand) {
  struct Case {
    double value;
    int64_t charge_cents;         // RoundHalfUpToCents of the value as computed
    int64_t stored_charge_cents;  // RoundHalfUpToCents of the value stored as a single
    int64_t typed_cents;          // MoneyToCents of the single
  } cases[] = {
      // The single 0.005 lies below the half cent, the single 999.995 below 999.995; read as
      // typed, both are the text they were typed as.
      {0.005, 1, 0, 1},
      {99.995, 10000, 10000, 10000},
      {999.995, 100000, 99999, 100000},
      {1000, 100000, 100000, 100000},
      // A cost-basis-2 share, a fixed fee and real echo charges that were stored a cent high.
      {1234.5647, 123456, 123456, 123456},
      {1999.9947, 199999, 199999, 199999},
      {3377.3844, 337738, 337738, 337738},
      {6076.7645, 607676, 607676, 607676},
      // The shortest text of the single 3075.0749 is 3075.075: a charge is never read as text.
      {3075.0749, 307507, 307507, 307508},
      {9999.995, 1000000, 1000000, 1000000},
      {99999.99, 9999999, 9999999, 9999999},
      // From 100,000 seven digits no longer reach the cents; the shortest text still does.
      {100000.0078, 10000001, 10000001, 10000001},
      {131071.99, 13107199, 13107199, 13107199},
      // Beyond 131,071.99 singles are more than a cent apart: 131072.01 is held as 131072.015625.
      {131072.01, 13107201, 13107202, 13107202},
      // A payment of 20.05, held as 20.0499992.
      {20.05, 2005, 2005, 2005},
      {-0.125, -12, -12, -13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const float single = static_cast<float>(c.value);
    EXPECT_EQ(RoundHalfUpToCents(c.value), CentsToMoney(c.charge_cents));
    EXPECT_EQ(RoundHalfUpToCents(static_cast<double>(single)), CentsToMoney(c.stored_charge_cents));
    EXPECT_EQ(MoneyToCents(single), c.typed_cents);
  }
}

TEST(FormMoneyText, TwoDecimalsNoLeadingZeroNoDollar) {
  struct Case {
    float amount;
    const char* text;
  } cases[] = {
      {25.0f, "25.00"}, {25.5f, "25.50"},    {0.5f, ".50"},        {0.0f, "0.00"},
      {-3.0f, "-3.00"}, {12.345f, "12.345"}, {-0.25f, "-.25"},     {1234.56f, "1234.56"},
      {7.5f, "7.50"},   {100.0f, "100.00"},  {-1e7f, "-1E+07.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormMoneyText(c.amount), c.text) << c.amount;
}

// A stored amount the money steps and the cost calculation go on with: finite and within 1e15
// either way, far past any balance and well within the whole cents the steps add in.
TEST(IsSoundAmount, FiniteAndWithinTheRangeOfWholeCents) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    double amount;
    bool sound;
  } cases[] = {
      {0, true},
      {-0.01, true},
      {131072.05, true},
      {1e15, true},
      {-1e15, true},
      {std::nextafter(1e15, kInfinity), false},
      {-9e16, false},
      {3e38, false},
      {static_cast<double>(std::numeric_limits<float>::max()), false},
      {1e300, false},
      {kInfinity, false},
      {-kInfinity, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoundAmount(c.amount), c.sound) << c.amount;
  // The cents of the soundest single either way are counted, their sum too.
  EXPECT_EQ(MoneyToCents(1e15f), 100000000000000000);
  EXPECT_EQ(MoneyToCents(-1e15f), -100000000000000000);
  EXPECT_EQ(AddMoneyInCents(1e15f, 1e15f), 2e15f);
}

// The failure names the file and whose amount it is, the value as the system prints it.
TEST(CheckStoredAmount, ADamagedAmountIsAFailureNamingItsFile) {
  CheckStoredAmount(12.5f, "/data/N4F1A.NOD", "the balance of 2:250/7.0");
  try {
    CheckStoredAmount(std::numeric_limits<float>::quiet_NaN(), "/data/N4F1A.NOD",
                      "the balance of 2:250/7.0");
    ADD_FAILURE() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.code(), platform::kOverflow);
    EXPECT_EQ(failure.Subject(), "/data/N4F1A.NOD: the balance of 2:250/7.0 is damaged (NAN)");
  }
  try {
    CheckStoredAmount(-1e20, "/data/TALLYMAN.CFG", "the shared cost of net 2:250");
    ADD_FAILURE() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.Subject(),
              "/data/TALLYMAN.CFG: the shared cost of net 2:250 is damaged (-1D+20)");
  }
}

}  // namespace
}  // namespace common
