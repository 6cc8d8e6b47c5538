// Whole-cent arithmetic of balance changes.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>

#include "common/number_text.h"

namespace billing {

// The whole cents of an amount, on the shortest decimal text that reads back as the single
// (123456.78 stays 123456.78 where 7 digits would make it 123456.8).
inline int64_t AmountToCents(float amount) {
  double value = common::DecimalValue(amount);
  for (int digits = 7; digits <= 9; ++digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(amount));
    if (std::strtof(text, nullptr) == amount) {
      value = std::strtod(text, nullptr);
      break;
    }
  }
  return static_cast<int64_t>(std::llround(value * 100.0));
}

inline float CentsToAmount(int64_t cents) {
  return common::ToSingle(static_cast<double>(cents) / 100.0);
}

inline float AddCents(float amount, int64_t cents) {
  return CentsToAmount(AmountToCents(amount) + cents);
}

}  // namespace billing
