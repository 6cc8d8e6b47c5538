// The form editor: moves from field to field of the page in the page buffer and edits the values
// until a field, a key or a navigation target says to stop.
#pragma once

#include "billing/frame/billing_state.h"

namespace billing {

// Edits state.page_buffer from its CurrentField. A key already in state.last_key is acted on
// first, as if pressed in that field. Returns when the reached field has LeaveOnEnter (last_key
// empty), after a field with LeaveAfterEdit was edited, on an F-key in a field with LeaveOnFKey,
// on a movement target of 26 (CurrentField names the field that was left), or on ESC. On return
// CurrentField names the field where the editor stopped, last_key the key, and the fields hold
// the edited values and choices. A CurrentField outside 1 to FieldCount returns at once.
void EditFormFields(BillingState& state);

}  // namespace billing
