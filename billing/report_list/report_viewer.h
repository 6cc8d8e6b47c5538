// The report viewer: runs one report program of the list for the current net, shows the text it
// leaves, and prints, forwards, schedules or kills the schedules of that report.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// Runs the entry of report list slot (1 to 13) for CurrentNet and views its report until ESC.
// Draws rows 5 to 25 and uses display page 2 for its dialogs; the caller saves and restores the
// screen around it.
void RunReport(BillingState& state, int slot);

}  // namespace billing
