/*
 * Draws the thirteen-item main menu in a box and runs the feature of the item the operator picks,
 * either by hotkey or by moving the highlight and pressing ENTER. MainMenu holds the loop.
 * DrawMenuScreen redraws the frame only after a feature has drawn over it, DrawMenuItems repaints
 * every item on each key, and RunItem dispatches a hotkey to its feature. An item is known by its
 * 1-based place in kItems and is drawn on row 7 plus that place, so the items fill rows 8 to 20.
 */
#include "billing/main_menu.h"

#include <array>
#include <cctype>
#include <string>

#include "billing/compiler/compile_target.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/menu_features.h"
#include "common/box_drawing.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

struct MenuItem {
  const char* text;  // 31 characters with a leading blank
  char hotkey;
  // Where the hotkey letter stands in the text: 26 is the first letter after the leading blank, 27
  // the second.
  int hotkey_column;
  const char* status;
};

constexpr int kItemCount = 13;
constexpr int kTextColumn = 25;

// clang-format off
constexpr std::array<MenuItem, kItemCount> kItems{{
    {" Bank Account Balance Report   ", 'B', 26, "Examine net's bank account"},
    {" Calculate Node Fees           ", 'C', 26, "Force cost-calculation to occour for this net"},
    {" Deposit Payments in Bank      ", 'D', 26, "Deposit node payment(s) in the network bank account"},
    {" Edit an existing network node ", 'E', 26, "Edit a node entry (or create one) in the billing list"},
    {" Force Billing Now             ", 'F', 26, "Force a node(s) to be billed"},
    {" Issue statement to single node", 'I', 26, "Issue a statement to a single node that has requested it"},
    {" Import Network Echomap        ", 'M', 27, "Import an Network Echomap into TALLYMAN's database"},
    {" Process New Nodelist          ", 'P', 26, "Process a new nodelist & update billing list accordingly"},
    {" Received node(s) payment      ", 'R', 26, "Enter a single or multiple node payment receipts"},
    {" Setup/Configuration/Cost Info ", 'S', 26, "Adjust the setups/program configuration of TALLYMAN"},
    {" View Reports                  ", 'V', 26, "Create and view reports on the financial status of the network"},
    {" Withdraw Funds From Bank      ", 'W', 26, "Withdraw funds from net's bank account"},
    {" Exit Program                  ", 'X', 27, "QUIT TALLYMAN: Exit to DOS or alternate environment"},
}};
// clang-format on

void DrawMenuScreen(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.ShowCursor(false);
  ClearWithTitleHeader(state);
  common::DrawBox(screen, 4, 22, 22, 58, 15, 1);
  screen.Color(15);
  screen.Locate(5, 34);
  screen.Print("Menu Options");
  screen.Locate(6, 22);
  screen.Print(common::BoxDivider(35));
  screen.Color(7, 1);
}

// Repaints every item, so the old highlight is overwritten without being tracked. A selected value
// of 0 draws no highlight and no status line.
void DrawMenuItems(BillingState& state, int selected) {
  platform::Screen& screen = state.screen;
  for (int item = 1; item <= kItemCount; ++item) {
    if (item == selected) {
      screen.Color(15, 4);
    } else {
      screen.Color(7, 1);
    }
    screen.Locate(7 + item, kTextColumn);
    screen.Print(kItems[static_cast<size_t>(item - 1)].text);
  }
  // Brightens the hotkey of each other item. The selected item is already wholly 15 on 4, so it is
  // skipped.
  screen.Color(15, 1);
  for (int item = 1; item <= kItemCount; ++item) {
    if (item == selected) continue;
    const MenuItem& entry = kItems[static_cast<size_t>(item - 1)];
    screen.Locate(7 + item, entry.hotkey_column);
    // Items 7 and 13 show their hotkey in lower case, as the letter stands in their text.
    char shown =
        entry.hotkey_column == 27 ? static_cast<char>(std::tolower(entry.hotkey)) : entry.hotkey;
    screen.Print(std::string(1, shown));
  }
  if (selected != 0) ShowStatusLine(state, kItems[static_cast<size_t>(selected - 1)].status);
}

// Gives 0 for a digit or any letter that no item has.
int ItemOfHotkey(char letter) {
  for (int item = 1; item <= kItemCount; ++item) {
    if (kItems[static_cast<size_t>(item - 1)].hotkey == letter) return item;
  }
  return 0;
}

// X never arrives here, because MainMenu leaves on it before dispatching.
void RunItem(BillingState& state, char hotkey) {
  switch (hotkey) {
    case 'B':
      BankLedgerScreen(state);
      break;
    case 'C':
      CalculateNetworkCost(state);
      break;
    case 'D':
      DepositFundsScreen(state);
      break;
    case 'E':
      EditNodeEntry(state);
      break;
    case 'F':
      ForceNodeBilling(state, 0);
      break;
    case 'I':
      ForceNodeBilling(state, -1);
      break;
    case 'M':
      ImportEchomap(state, state.current_net);
      break;
    case 'P':
      SelectCompileTarget(state, "");
      break;
    case 'R':
      ReceiveNodePayments(state);
      break;
    case 'S':
      ConfigurationOptions(state);
      break;
    case 'V':
      ReportsMenu(state);
      break;
    case 'W':
      WithdrawFundsScreen(state);
      break;
    default:
      break;
  }
}

}  // namespace

// Unlike the menu screens, this screen is handed to the console at once, with the cursor left at
// row 2, column 1.
void DrawExitScreen(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.ShowCursor(false);
  screen.Color(7, 0);
  screen.Cls();
  screen.Color(11, 4);
  screen.Locate(1, 1);
  screen.Print(std::string(80, ' '));
  screen.Color(7, 0);
  screen.Locate(2, 1);
  state.console->Show(screen);
}

void MainMenu(BillingState& state) {
  if (state.unattended()) {
    DrawExitScreen(state);
    return;
  }
  // With 0, the first pass draws the items with no highlight. The loop then sets item 1 and draws
  // again before any key is read.
  int selected = 0;
  bool redraw_screen = true;
  for (;;) {
    if (redraw_screen) {
      DrawMenuScreen(state);
      redraw_screen = false;
    }
    DrawMenuItems(state, selected);
    if (selected == 0) {
      selected = 1;
      continue;
    }
    std::string key = common::UpperCase(GetKeyName(state));
    selected = MoveHighlight(key, selected, kItemCount);

    // A one-character key is taken as a hotkey, and ENTER stands for the highlighted item's
    // hotkey, so ENTER on item 13 exits just as X does.
    char hotkey = key.size() == 1 ? key[0] : '\0';
    if (key == "ENTER") hotkey = kItems[static_cast<size_t>(selected - 1)].hotkey;
    if (key == "ESC" || hotkey == 'X') break;
    int item = hotkey != '\0' ? ItemOfHotkey(hotkey) : 0;
    // Any other key only repaints the items with the highlight wherever MoveHighlight left it.
    if (item == 0) continue;
    RunItem(state, hotkey);
    // Keeps the highlight on the item that ran, and redraws the frame that the feature drew over.
    selected = item;
    redraw_screen = true;
  }
  DrawExitScreen(state);
}

}  // namespace billing
