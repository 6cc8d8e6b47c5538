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
#include "common/number_text.h"
#include "common/value_routines.h"

namespace billing {

namespace {

constexpr int kDigitsOfTotal = 15;
constexpr int kShownColumn = 53;
constexpr int kShownWidth = 10;  // to the box's inside edge, column 62
constexpr int kEditColumn = 54;
constexpr int kEditWidth = 9;
constexpr FieldColours kPromptColours{0, 7, 15, 1};

struct Total {
  int row;
  const char* status;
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
    std::string text = TotalMoneyText(state.config_buffer.*total.amount);
    if (text.size() < kShownWidth) text.resize(kShownWidth, ' ');
    screen.Locate(total.row, kShownColumn);
    screen.Print(text);
  }
}

}  // namespace

std::string TotalMoneyText(double amount) {
  // A record damaged outside the program: no digits to show.
  if (!std::isfinite(amount)) return "$?";
  // The decimal the double stands for, to 15 significant digits, written out in fixed form from
  // those digits (a double holding it again would bring back the binary fraction).
  char scientific[64];
  std::snprintf(scientific, sizeof scientific, "%.*e", kDigitsOfTotal - 1, std::fabs(amount));
  std::string digits(1, scientific[0]);
  digits += std::string(scientific + 2, static_cast<size_t>(kDigitsOfTotal - 1));
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  std::string whole;
  std::string fraction;
  if (exponent < 0) {
    whole = "0";
    fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (exponent + 1 >= kDigitsOfTotal) {
    whole = digits + std::string(static_cast<size_t>(exponent + 1 - kDigitsOfTotal), '0');
  } else {
    whole = digits.substr(0, static_cast<size_t>(exponent + 1));
    fraction = digits.substr(static_cast<size_t>(exponent + 1));
  }
  fraction.resize(std::max<size_t>(fraction.size(), 2), '0');
  std::string cents = fraction.substr(0, 2);
  const bool cut_off = fraction.find_first_not_of('0', 2) != std::string::npos;
  const bool negative = amount < 0.0;
  if (negative && cut_off) {
    // Flooring a negative amount takes it one cent further from zero.
    int value = std::stoi(cents) + 1;
    if (value == 100) {
      value = 0;
      for (size_t i = whole.size(); i-- > 0;) {
        if (whole[i] != '9') {
          ++whole[i];
          break;
        }
        whole[i] = '0';
        if (i == 0) whole.insert(whole.begin(), '1');
      }
    }
    cents = std::string(value < 10 ? "0" : "") + std::to_string(value);
  }
  if (whole == "0") whole.clear();
  return (negative ? "-$" : "$") + whole + "." + cents;
}

std::optional<double> TotalOfText(std::string_view text) {
  std::string trimmed = common::TrimBlanks(text);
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
    EditField(state, text, total.row, kEditColumn, kEditWidth, true, kPromptColours);
    // An amount left as shown keeps every bit of the stored double.
    if (text != shown) {
      if (std::optional<double> typed = TotalOfText(text)) {
        amount = *typed;
      } else {
        ShowSettingsMessage(state, "Type the amount as a plain number (ex: 1234.56 or -5)");
      }
    }
    const std::string& key = state.last_key;
    if (key == "DOWN" || key == "RIGHT" || key == "ENTER" || key == "TAB" || key == "UP" ||
        key == "LEFT" || key == "BACKTAB") {
      current = 1 - current;
    }
    if (key == "ESC") {
      state.last_key.clear();
      return;
    }
  }
}

}  // namespace billing
