/*
 * Drives the node entry screen as a loop. On each pass the operator edits fields with
 * EditFormFields, and the loop then acts on the key left in state.last_key. When editing ends on
 * the address field, that address is looked up first. A failed lookup returns to editing before
 * any key is handled. F1 and F3 need a node shown, F2 opens the node list and other function keys
 * are ignored. ESC leaves only after a store that is not refused.
 */
#include "billing/node_entry/node_entry_screen.h"

#include "billing/frame/form_editor.h"
#include "billing/frame/title_screen.h"
#include "billing/node_entry/account_window.h"
#include "billing/node_entry/node_entry_dialogs.h"
#include "billing/node_entry/node_form.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr char kLookUpFirst[] = "Type the address of a node in the first field first";

// Resets the form, clears any message and then draws it, so the fresh form is drawn without a
// stale message.
void StartOver(NodeEntryScreen& screen) {
  StartNodeForm(screen);
  ClearNodeFormMessage(screen);
  DrawNodeForm(screen);
}

}  // namespace

void EditNodeEntry(BillingState& state) {
  NodeEntryScreen screen(state);
  ClearWithTitleHeader(state);
  StartOver(screen);
  for (;;) {
    const std::string address = common::FieldValue(state.page_buffer, kAddressField);
    common::SetFieldValue(state.page_buffer, kAddressField, address);
    // Remembers the address text as it stood before this edit.
    screen.previous_address = address;
    EditFormFields(state);
    ClearNodeFormMessage(screen);
    if (state.page_buffer.current_field == kAddressField && !LookUpNodeAddress(screen)) {
      // The address or the store of the node shown was refused: back to the field to mend.
      state.last_key.clear();
      continue;
    }
    const std::string key = state.last_key;
    if (key == "F1") {
      state.last_key.clear();
      if (!screen.node_shown) {
        ShowNodeFormMessage(screen, kLookUpFirst);
      } else {
        ShowAccountHistory(screen);
      }
    } else if (key == "F2") {
      ShowNodeList(screen);
    } else if (key == "F3") {
      state.last_key.clear();
      const common::NodeAddress& shown = state.node_work_record.address;
      if (!screen.node_shown) {
        ShowNodeFormMessage(screen, kLookUpFirst);
      } else if (shown.zone + shown.net + shown.node == 0 || DeleteNode(screen)) {
        StartOver(screen);
      }
    } else if (key.size() > 1 && key.front() == 'F') {
      state.last_key.clear();
    } else if (key == "ESC") {
      // A refused store keeps the operator on the form, with the key cleared so the next pass
      // edits again.
      if (SaveNodeForm(screen) != SaveResult::kRefused) return;
      state.last_key.clear();
    }
  }
}

}  // namespace billing
