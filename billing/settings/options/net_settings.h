// The net settings: the two form pages of CurrentNet's configuration record, the switch to
// another net through the key field, and the F1 to F4 dialogs.
#pragma once

#include <string_view>

#include "billing/frame/billing_state.h"

namespace billing {

// Edits CurrentNet's record until ESC, which stores it. CurrentNet must be a workable net
// (IsWorkableNet); it may change on the way (the key field, F2, F3), and the header follows it.
void EditNetSettings(BillingState& state);

// Whether key is one of the F-keys of the legend, F1 to F4.
bool IsSettingsDialogKey(std::string_view key);

}  // namespace billing
