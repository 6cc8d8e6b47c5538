// Money added in whole cents, so that -25.00 + 20.05 is -4.95 and not -4.9500008.
#pragma once

#include <cstdint>

namespace billing {

int64_t MoneyToCents(float amount);
float CentsToMoney(int64_t cents);
float AddMoneyInCents(float a, float b);

}  // namespace billing
