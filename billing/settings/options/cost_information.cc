/*
 * Edits the two cost totals of state.config_buffer in a box. Each pass shows both amounts and
 * prompts on one of them after a printed "$", and TotalOfText decides whether the typed text
 * replaces that amount. ENTER, TAB and the arrow keys switch to the other total, and ESC returns.
 * Nothing is written to a file here.
 */
#include "billing/settings/options/cost_information.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "billing/frame/field_editor.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/options/options_screen.h"
#include "common/box_drawing.h"
#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr int kDigitsOfTotal = 15;
constexpr int kShownColumn = 53;
constexpr int kShownWidth = 10;  // to the box's inside edge, column 62
// The edit field starts one column after the "$" printed at column 53 and ends at column 62, like
// the shown amount.
constexpr int kEditColumn = 54;
constexpr int kEditWidth = 9;
constexpr FieldColours kPromptColours{0, 7, 15, 1};

struct Total {
  int row;
  const char* status;
  // A member pointer lets both rows use the same code on different fields of the record.
  double common::NetConfigRecord::*amount;
};

constexpr Total kTotals[] = {
    {13, "Enter the dollar amount that is to be distributed based on echo volume",
     &common::NetConfigRecord::volume_share_cost},
    {14, "Enter the dollar amount that is to be evenly shared by all specified nodes",
     &common::NetConfigRecord::shared_cost},
};

void DrawCostBox(platform::Screen& screen) {
  common::DrawBox(screen, 10, 17, 15, 63, 15, 1);
  DrawDivider(screen, 12, 17, 45);
  screen.Locate(11, 28);
  screen.Print("NETWORK COST INFORMATION");
  screen.Color(11, 1);
  screen.Locate(13, 19);
  screen.Print("Total Cost For Echo-Volume Calcs: ");
  screen.Locate(14, 19);
  screen.Print("Total Cost For Shared Cost Calcs: ");
}

void ShowTotals(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.Color(15, 1);
  for (const Total& total : kTotals) {
    std::string text = common::FormatWholeMoney(state.config_buffer.*total.amount);
    // Padding to 10 columns blanks out whatever a longer earlier amount left on screen.
    if (text.size() < kShownWidth) text.resize(kShownWidth, ' ');
    screen.Locate(total.row, kShownColumn);
    screen.Print(text);
  }
}

}  // namespace

std::optional<double> TotalOfText(std::string_view text) {
  std::string trimmed = common::TrimBlanks(text);
  // An empty or blank text is the amount 0.
  if (trimmed.empty()) return 0.0;
  size_t i = 0;
  if (i < trimmed.size() && (trimmed[i] == '-' || trimmed[i] == '+')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < trimmed.size(); ++i) {
    char c = trimmed[i];
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  // "-12.5" passes with a sign, three digits and one point. "." and "+" have no digit, "1.2.3"
  // fails at its second point, and a 16-digit text is refused.
  if (digits == 0 || digits > kDigitsOfTotal) return std::nullopt;
  return common::NumericValue(trimmed);
}

void EditCostInformation(BillingState& state) {
  DrawCostBox(state.screen);
  int current = 0;
  for (;;) {
    ShowTotals(state);
    const Total& total = kTotals[current];
    double& amount = state.config_buffer.*total.amount;
    ShowStatusLine(state, total.status);
    const std::string shown = common::NumberText(amount);
    std::string text = shown;
    // The prompt holds the sign: a negative total reads "$-5" while edited, not "--5".
    state.screen.Color(15, 1);
    state.screen.Locate(total.row, kShownColumn);
    state.screen.Print("$");
    EditField(state, text, total.row, kEditColumn, kEditWidth, true, kPromptColours);
    // An amount left as shown keeps every bit of the stored double.
    if (text != shown) {
      if (std::optional<double> typed = TotalOfText(text)) {
        amount = *typed;
      } else {
        // A refused text leaves the amount as it was.
        ShowSettingsMessage(state, "Type the amount as a plain number (ex: 1234.56 or -5)");
      }
    }
    const std::string& key = state.last_key;
    if (key == "DOWN" || key == "RIGHT" || key == "ENTER" || key == "TAB" || key == "UP" ||
        key == "LEFT" || key == "BACKTAB") {
      // With two totals, 1 - current toggles between 0 and 1, so up and down both reach the other
      // row; any other key prompts the same total again.
      current = 1 - current;
    }
    if (key == "ESC") {
      // The ESC that closed the dialog is not left in last_key for the caller.
      state.last_key.clear();
      return;
    }
  }
}

}  // namespace billing
