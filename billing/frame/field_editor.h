// One-line field editing in place on the screen: every prompt, amount, address and form field
// of the billing program is edited here.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"

namespace billing {

struct FieldColours {
  int edit_foreground;
  int edit_background;
  int done_foreground;
  int done_background;
};

// Edits text in a field of width cells at (row, column) and returns it with leading and
// trailing blanks removed; text receives the same. With clear_on_first_key the first typed
// character replaces the old text. state.last_key names the key that ended the editing: "ENTER"
// (TAB too), "ESC", "UP", "DOWN", "PAGEUP", "PAGEDOWN", "BACKTAB", "F1".."F9", and on an
// unedited field "HOME", "END", "LEFT", "RIGHT"; "IT" when ESC restored an edited field.
std::string EditField(BillingState& state, std::string& text, int row, int column, int width,
                      bool clear_on_first_key, const FieldColours& colours);

}  // namespace billing
