/*
 * Turns float amounts into whole cents through their decimal value and back, so that sums are
 * exact in cents before one final conversion.
 */
#include "billing/money/money_cents.h"

#include <cmath>

#include "common/number_text.h"

namespace billing {

int64_t MoneyToCents(float amount) {
  return static_cast<int64_t>(std::llround(common::DecimalValue(amount) * 100.0));
}

float CentsToMoney(int64_t cents) { return common::ToSingle(static_cast<double>(cents) / 100.0); }

float AddMoneyInCents(float a, float b) { return CentsToMoney(MoneyToCents(a) + MoneyToCents(b)); }

}  // namespace billing
