/*
 * Names keys for the billing screens and moves a menu highlight. The screen is shown before every
 * key wait.
 */
#include "billing/frame/keyboard.h"

#include "platform/terminal/keys.h"

namespace billing {

std::string GetKeyName(BillingState& state) {
  state.console->Show(state.screen);
  return platform::KeyName(state.console->WaitKey());
}

// Example: with count 4 and highlighted 4, DOWN gives 5, which wraps to 1; UP from 1 gives 0,
// which wraps to 4.
int MoveHighlight(std::string_view key, int highlighted, int count) {
  if (key == "DOWN") ++highlighted;
  if (key == "UP") --highlighted;
  if (key == "HOME") highlighted = 1;
  if (key == "END") highlighted = count;
  if (highlighted > count) highlighted = 1;
  if (highlighted < 1) highlighted = count;
  return highlighted;
}

}  // namespace billing
