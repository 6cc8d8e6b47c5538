// The main menu: thirteen items with hotkeys, from which one feature at a time is run.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// Runs until the operator leaves; ends with the exit screen. In an unattended run only the exit
// screen is shown.
void MainMenu(BillingState& state);

// The screen the program ends on: cleared, with a bar across the top.
void DrawExitScreen(BillingState& state);

}  // namespace billing
