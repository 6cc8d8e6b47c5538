// Painting the form page held in the page buffer.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

// Paints the page in state.page_buffer on page 0: the window frame when the page asks for it,
// every label, every value or chosen text. Completes the buffer as it goes: a value placed after
// its label gets its row and column, fields with page colours get the page's colours, and money
// values become their money text. Draws on a cleared area: nothing is padded or cleared.
void DrawForm(BillingState& state);

}  // namespace billing
