/*
 * Converts between a period's stored months and its choice 1 to 5, in both directions, through one
 * five-entry table.
 */
#include "billing/settings/billing_period.h"

namespace billing {

namespace {

constexpr float kPeriodMonths[] = {1.0f, 2.0f, 3.0f, 6.0f, 12.0f};
constexpr int kPeriodChoices = 5;

}  // namespace

int PeriodChoice(float months) {
  for (int choice = 1; choice <= kPeriodChoices; ++choice) {
    // The float must match exactly, so 4.0 or 1.5 months falls through to choice 1.
    if (kPeriodMonths[choice - 1] == months) return choice;
  }
  return 1;
}

float PeriodMonths(int choice) {
  if (choice < 1 || choice > kPeriodChoices) return 1.0f;
  return kPeriodMonths[choice - 1];
}

}  // namespace billing
