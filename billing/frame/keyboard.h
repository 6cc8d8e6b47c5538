// Keys by name for the billing program: the screen is shown, one key is read and named.
#pragma once

#include <string>
#include <string_view>

#include "billing/frame/billing_state.h"

namespace billing {

// Waits for one key (or the lone Alt) and returns its name: "ENTER", "F1", "ALT-X", or the typed
// character. No echo, no change of the screen.
std::string GetKeyName(BillingState& state);

// The highlighted line of a menu of count lines after key (upper-cased): DOWN and UP move one
// line and wrap around, HOME and END go to the first and the last; other keys leave it.
int MoveHighlight(std::string_view key, int highlighted, int count);

}  // namespace billing
