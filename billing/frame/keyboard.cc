#include "billing/frame/keyboard.h"

#include "platform/keys.h"

namespace billing {

std::string GetKeyName(BillingState& state) {
  state.console->Show(state.screen);
  return platform::KeyName(state.console->WaitKey());
}

}  // namespace billing
