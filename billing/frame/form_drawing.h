// Painting the form page held in the page buffer, and the money text of form values.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// The money text of a form value: at least two decimals, no dollar sign, no leading zero before
// the point, "-" for a negative amount: 25 gives "25.00", 0.5 ".50", 0 "0.00", -3 "-3.00";
// more decimals stay (12.345).
std::string FormMoneyText(float amount);

// Paints the page in state.page_buffer on page 0: the window frame when the page asks for it,
// every label, every value or chosen text. Completes the buffer as it goes: a value placed after
// its label gets its row and column, fields with page colours get the page's colours, and money
// values become their money text. Draws on a cleared area: nothing is padded or cleared.
void DrawForm(BillingState& state);

}  // namespace billing
