// Pieces the settings screens share: the divider across a box, and a message that waits for a
// key.
#pragma once

#include <string_view>

#include "billing/frame/billing_state.h"

namespace billing {

// Character 195, `run` characters 196 and character 180 from (row, column), in the colours set.
void DrawDivider(platform::Screen& screen, int row, int column, int run);

// A box over rows 19 to 22 with text (61 columns at most) and "** Press any key to continue **";
// the key is read and discarded, and the screen is put back as it was. For what the operator typed
// and the screen refuses.
void ShowSettingsMessage(BillingState& state, std::string_view text);

}  // namespace billing
