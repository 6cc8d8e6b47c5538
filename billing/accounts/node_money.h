// Whole-cent arithmetic of balance changes.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/number_text.h"

namespace billing {

// The whole cents of an amount, on the decimal value the single stands for.
inline int64_t AmountToCents(float amount) {
  return static_cast<int64_t>(std::llround(common::DecimalValue(amount) * 100.0));
}

inline float CentsToAmount(int64_t cents) {
  return common::ToSingle(static_cast<double>(cents) / 100.0);
}

inline float AddCents(float amount, int64_t cents) {
  return CentsToAmount(AmountToCents(amount) + cents);
}

}  // namespace billing
