// Keys by name for the billing program: the screen is shown, one key is read and named.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// Waits for one key (or the lone Alt) and returns its name: "ENTER", "F1", "ALT-X", or the typed
// character. No echo, no change of the screen.
std::string GetKeyName(BillingState& state);

}  // namespace billing
