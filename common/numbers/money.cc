// Money text and cent rules, computed on the exact decimal digits of the amount.
#include "common/numbers/money.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "common/numbers/decimal_digits.h"
#include "common/numbers/number_text.h"
#include "platform/files/failure.h"
#include "platform/files/file_limits.h"

namespace common {
namespace {

// The decimal a money single stands for where it is floored: its 7-digit text, which takes off the
// binary error of amounts like 0.53; from 100000 up 7 digits no longer reach the cents, and
// rounding there would move the amount by up to half a dollar, so the shortest text that reads back
// is used.
Decimal CentsDecimal(float value) {
  Decimal decimal = RoundedDecimal(static_cast<double>(value), kSingleDigits);
  if (decimal.exponent > 5) decimal = ShortestDecimal(value);
  return decimal;
}

enum class CentRule { kFloor, kNearest };

// The amount's decimal value x 100 as whole cents by the rule. False when the cents do not fit
// an int64_t (only amounts far beyond any balance).
bool WholeCents(const Decimal& decimal, CentRule rule, int64_t& cents) {
  if (decimal.digits.empty()) {
    cents = 0;
    return true;
  }
  // value x 100 = mantissa x 10^shift, all in exact integers.
  int64_t mantissa = std::stoll(decimal.digits);
  int shift = decimal.exponent - static_cast<int>(decimal.digits.size()) + 2;
  if (shift >= 0) {
    // The cents stay below 10^(exponent + 2); 10^18 fits, so the sum of two amounts does too.
    if (decimal.exponent + 2 > 18) return false;
    for (int k = 0; k < shift; ++k) mantissa *= 10;
    cents = decimal.negative ? -mantissa : mantissa;
    return true;
  }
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
  switch (rule) {
    case CentRule::kFloor:
      cents = decimal.negative ? -quotient - (remainder != 0 ? 1 : 0) : quotient;
      break;
    case CentRule::kNearest: {
      int64_t magnitude = quotient + (remainder >= divisor - remainder ? 1 : 0);
      cents = decimal.negative ? -magnitude : magnitude;
      break;
    }
  }
  return true;
}

float ToCents(float value, CentRule rule) {
  if (!std::isfinite(value)) return value;
  Decimal decimal = CentsDecimal(value);
  if (decimal.digits.empty()) return 0.0f;
  // Already whole cents (or larger than any cent): the value stands.
  if (decimal.exponent - static_cast<int>(decimal.digits.size()) + 2 >= 0) {
    return ReadDecimal<float>(decimal);
  }
  int64_t cents = 0;
  WholeCents(decimal, rule, cents);
  return CentsToMoney(cents);
}

// Two decimals at least, from the number text of the amount without its sign.
std::string WithTwoDecimals(std::string text) {
  size_t point = text.find('.');
  if (point == std::string::npos) {
    text += ".00";
  } else if (point + 2 == text.size()) {
    text += "0";
  }
  return text;
}

}  // namespace

std::string FormatMoney(float amount) {
  std::string text = WithTwoDecimals(NumberText(FloorToCents(std::fabs(amount))));
  return (amount < 0.0f ? "-$" : "$") + text;
}

std::string FormatWholeMoney(double amount) {
  constexpr int kTotalDigits = 15;
  if (!std::isfinite(amount)) return "$?";
  const std::string sign = amount < 0.0 ? "-$" : "$";
  int64_t cents = 0;
  if (!WholeCents(RoundedDecimal(amount, kTotalDigits), CentRule::kFloor, cents)) {
    return sign + NumberText(std::fabs(amount));
  }
  const uint64_t magnitude =
      cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  const uint64_t whole = magnitude / 100;
  const uint64_t rest = magnitude % 100;
  // No zero before the point, as in every money text, except for nothing at all: "$0.00".
  if (magnitude == 0) return sign + "0.00";
  return sign + (whole == 0 ? "" : std::to_string(whole)) + (rest < 10 ? ".0" : ".") +
         std::to_string(rest);
}

std::string FormMoneyText(float amount) {
  std::string text = WithTwoDecimals(NumberText(amount < 0.0f ? -amount : amount));
  return amount < 0.0f ? "-" + text : text;
}

float FloorToCents(float value) { return ToCents(value, CentRule::kFloor); }

float RoundHalfUpToCents(double charge) {
  return ToSingle(std::floor(charge * 100.0 + 0.5) / 100.0);
}

int64_t MoneyToCents(float amount) {
  int64_t cents = 0;
  if (!std::isfinite(amount) || !WholeCents(ShortestDecimal(amount), CentRule::kNearest, cents)) {
    throw platform::Failure(platform::kOverflow, "money beyond whole cents: " + NumberText(amount));
  }
  return cents;
}

float CentsToMoney(int64_t cents) {
  if (cents == 0) return 0.0f;
  std::string text = std::to_string(cents) + "e-2";
  float money = 0.0f;
  std::from_chars(text.data(), text.data() + text.size(), money);
  return money;
}

float AddMoneyInCents(float a, float b) { return CentsToMoney(MoneyToCents(a) + MoneyToCents(b)); }

bool IsSoundAmount(double amount) {
  return std::isfinite(amount) && std::fabs(amount) <= kMostSoundAmount;
}

void ThrowDamagedAmount(float amount, const std::string& host_path, std::string_view whose) {
  platform::ThrowUnusableFile(platform::kOverflow, host_path,
                              std::string(whose) + " is damaged (" + NumberText(amount) + ")");
}

void ThrowDamagedAmount(double amount, const std::string& host_path, std::string_view whose) {
  platform::ThrowUnusableFile(platform::kOverflow, host_path,
                              std::string(whose) + " is damaged (" + NumberText(amount) + ")");
}

void CheckStoredAmount(float amount, const std::string& host_path, std::string_view whose) {
  if (!IsSoundAmount(static_cast<double>(amount))) ThrowDamagedAmount(amount, host_path, whose);
}

void CheckStoredAmount(double amount, const std::string& host_path, std::string_view whose) {
  if (!IsSoundAmount(amount)) ThrowDamagedAmount(amount, host_path, whose);
}

}  // namespace common
