#include "billing/settings/options/options_screen.h"

#include <string>

#include "billing/frame/keyboard.h"
#include "common/box_drawing.h"

namespace billing {

namespace {

// The screen under the message: the menu keeps page 1 and the exclude list page 2.
constexpr int kMessagePage = 3;
constexpr int kMessageWidth = 61;

}  // namespace

void DrawDivider(platform::Screen& screen, int row, int column, int run) {
  screen.Locate(row, column);
  screen.Print(common::BoxDivider(run));
}

void ShowSettingsMessage(BillingState& state, std::string_view text) {
  platform::Screen& screen = state.screen;
  screen.CopyPage(0, kMessagePage);
  common::DrawBox(screen, 19, 8, 22, 72, 15, 1);
  screen.Color(15, 1);
  screen.Locate(20, 10);
  screen.Print(text.substr(0, kMessageWidth));
  screen.Locate(21, 25);
  screen.Print("** Press any key to continue **");
  GetKeyName(state);
  screen.CopyPage(kMessagePage, 0);
}

}  // namespace billing
