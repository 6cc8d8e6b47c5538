/*
 * Draws the parts shared by every screen: a two-row header with the program banner and the default
 * net, a centred status line on row 25, a done line on row 24, and the title screen shown at
 * start. ClearWithTitleHeader blanks the screen and then draws the header, and the header calls
 * ShowDefaultNet to fill its net field.
 */
#include "billing/frame/title_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "billing/frame/keyboard.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"

namespace billing {

int CentredColumn(size_t length) {
  // nearbyint follows the current rounding mode, whose default sends a half to the even neighbour.
  // A length of 80 or more gives 0 or less, which is raised to 1.
  double column = std::nearbyint(40.0 - static_cast<double>(length) / 2.0);
  return column < 1.0 ? 1 : static_cast<int>(column);
}

void DrawTitleHeader(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.Color(0, 3);
  screen.Locate(1, 1);
  // 160 spaces from column 1 paint both header rows in background 3, through column 80 of row 2.
  screen.Print(std::string(160, ' '));
  screen.Color(15);
  screen.Locate(1, 1);
  screen.Print(std::string(" '") + kProgramName + "' ACCOUNTING/BILLING PROGRAM ");
  screen.Color(0);
  screen.Locate(2, 1);
  screen.Print(std::string(" ") + kProgramVersion + " " + kProgramDate);
  screen.Locate(2, 27);
  screen.Print("Current Default Net: ");
  screen.Color(20);
  const common::NodeAddress& address = state.config_buffer.net_address;
  // Otherwise nothing is written at column 41, and it keeps the blank header background.
  if (address.zone == 0 && (address.net == 0 || address.net == 9999)) {
    screen.Locate(1, 41);
    screen.Print("-RUN SETUP-");
  }
  ShowDefaultNet(state);
}

void ClearWithTitleHeader(BillingState& state) {
  state.screen.Color(7, 1);
  state.screen.Cls();
  DrawTitleHeader(state);
}

void ShowDefaultNet(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.Color(0, 3);
  screen.Locate(2, 48);
  std::string text = "???";
  if (state.current_net.zone != 0.0f && state.current_net.net != 0.0f) {
    text = common::ZoneNetText(state.current_net);
  }
  // Padding to 20 columns lets a short net text overwrite a longer one left in the field.
  text.resize(20, ' ');
  screen.Print(text);
}

void ShowStatusLine(BillingState& state, std::string_view text) {
  platform::Screen& screen = state.screen;
  screen.Locate(25, 1);
  screen.Color(15, 3);
  screen.Print(std::string(80, ' '));
  // A text longer than the row is cut: the status line never wraps onto row 1.
  text = text.substr(0, 80);
  screen.Locate(25, CentredColumn(text.size()));
  screen.Print(text);
}

void ShowDoneLine(BillingState& state, std::string_view text) {
  platform::Screen& screen = state.screen;
  screen.Color(7, 1);
  screen.BlankAt(24, 1, 80);
  screen.Color(15, 1);
  // This uses integer halving, not CentredColumn, so a text of 7 starts at 40 - 3 = 37 here,
  // against 36 on the status line.
  screen.PrintAt(24, std::max(1, 40 - static_cast<int>(text.size() / 2)), text.substr(0, 80));
}

void ShowTitleScreen(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.ShowCursor(false);
  screen.Color(7, 1);
  screen.Cls();
  common::DrawBox(screen, 3, 9, 7, 71, 15, 4);
  screen.Color(15, 4);
  screen.Locate(4, 25);
  screen.Print("TALLYWIDE SYSTEM");
  screen.Color(7);
  std::string version = std::string("v") + kProgramVersion + " " + kProgramDate;
  screen.Locate(5, CentredColumn(version.size()));
  screen.Print(version);
  ShowStatusLine(state, "** PRESS ANY KEY TO CONTINUE **");
  // The key is read only to wait, and its name is thrown away.
  GetKeyName(state);
}

}  // namespace billing
