#include "billing/settings/options/net_settings.h"

#include <optional>
#include <string>

#include "billing/frame/form_drawing.h"
#include "billing/frame/form_editor.h"
#include "billing/frame/menu_file.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/config_store.h"
#include "billing/settings/options/cost_information.h"
#include "billing/settings/options/echo_exclude_list.h"
#include "billing/settings/options/field_kinds.h"
#include "billing/settings/options/net_deletion.h"
#include "billing/settings/options/net_list.h"
#include "billing/settings/options/options_screen.h"
#include "billing/settings/options/settings_pages.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

enum class Outcome { kShowPage, kReload, kLeave };

void SaveCurrentNet(BillingState& state) {
  SaveNetConfig(state.data_dir, state.current_net, state.config_buffer);
}

void DrawPageTitle(platform::Screen& screen, std::string_view title) {
  screen.Color(15, 1);
  screen.Locate(3, 64);
  screen.Print(title);
}

// Page 2 of 2 shows it too: the exclude list blanks rows 23 and 24 under either page.
void DrawLegend(platform::Screen& screen) {
  screen.Color(7, 1);
  screen.Locate(24, 7);
  screen.Print("F1=Exclude Echos F2=List Nets F3=Delete This Net F4=Cost Information");
  screen.Color(15, 1);
  constexpr int kKeyColumns[] = {7, 24, 37, 56};
  for (int number = 1; number <= 4; ++number) {
    screen.Locate(24, kKeyColumns[number - 1]);
    screen.Print("F" + std::to_string(number));
  }
}

void DrawDividers(platform::Screen& screen, int first_row, int second_row) {
  screen.Color(15, 1);
  DrawDivider(screen, first_row, 5, 69);
  DrawDivider(screen, second_row, 5, 69);
}

// Page 1 of 2 until the operator leaves it: returns the page to show next. switch_request holds
// the net typed into the key field, or stays empty.
int EditFirstPage(BillingState& state, std::string& switch_request) {
  common::MenuPage& page = state.page_buffer;
  ReadMenuPage(state, kNetSettingsMenuPage1);
  if (!switch_request.empty()) page.current_field = kNetAddressField;
  FillNetSettingsPage1(page, state.config_buffer, state.current_net);
  DrawForm(state);
  DrawPageTitle(state.screen, "Page 1 Of 2");
  DrawLegend(state.screen);
  DrawDividers(state.screen, 11, 16);

  for (;;) {
    switch_request.clear();
    const std::string remembered = common::FieldValue(page, kNetKeyField);
    EditFormFields(state);
    const std::string typed = common::FieldValue(page, kNetKeyField);
    common::SetFieldValue(page, kNetKeyField, typed);
    if (typed != remembered) {
      switch_request = typed;
      common::SetFieldValue(page, kNetKeyField, remembered);
      if (state.last_key != "ESC" && !IsSettingsDialogKey(state.last_key)) state.last_key.clear();
    }
    if (state.last_key == "ESC" || IsSettingsDialogKey(state.last_key) ||
        page.current_field == kTurnToPage2Field || !switch_request.empty()) {
      break;
    }
    // Another F-key ends the editor too, in every field that F1 to F4 end: handed back to it, it
    // would end it again at once, for ever.
    if (state.last_key.size() > 1 && state.last_key[0] == 'F') state.last_key.clear();
  }
  const int next_page = page.current_field == kTurnToPage2Field ? 2 : 1;
  if (!StoreNetSettingsPage1(page, state.config_buffer, state.current_net)) {
    ShowSettingsMessage(state, "Billing address not stored: type it as zone:net/node.point");
  }
  return next_page;
}

int EditSecondPage(BillingState& state) {
  common::MenuPage& page = state.page_buffer;
  ReadMenuPage(state, kNetSettingsMenuPage2);
  FillNetSettingsPage2(page, state.config_buffer);
  DrawForm(state);
  DrawDividers(state.screen, 14, 17);
  DrawPageTitle(state.screen, "Page 2 Of 2");
  DrawLegend(state.screen);
  state.last_key.clear();
  for (;;) {
    EditFormFields(state);
    if (state.last_key == "ESC" || IsSettingsDialogKey(state.last_key) ||
        page.current_field == kTurnToPage1Field) {
      break;
    }
    state.last_key.clear();
  }
  const int next_page = page.current_field == kTurnToPage1Field ? 1 : 2;
  StoreNetSettingsPage2(page, state.config_buffer);
  return next_page;
}

// The net the operator typed into the key field: the edits so far are stored under the net
// they belong to, then the typed net is loaded.
Outcome SwitchNet(BillingState& state, const std::string& switch_request) {
  std::optional<common::ZoneNet> net = NetOfText(switch_request);
  if (!net) {
    ShowSettingsMessage(state, "Type a net as zone:net, zone 1-32767 and net 0-32767");
    return Outcome::kShowPage;
  }
  SaveCurrentNet(state);
  state.current_net = *net;
  ShowDefaultNet(state);
  return Outcome::kReload;
}

Outcome RunDialog(BillingState& state) {
  const std::string key = state.last_key;
  Outcome outcome = Outcome::kShowPage;
  if (key == "F1") {
    EditEchoExcludeList(state);
  } else if (key == "F2") {
    SelectNetwork(state);
  } else if (key == "F3") {
    if (DeleteNetwork(state) && !IsWorkableNet(state.current_net)) {
      // No default net is left to go on with: back to the menu, with nothing more stored.
      outcome = Outcome::kLeave;
    }
  } else if (key == "F4") {
    EditCostInformation(state);
  }
  if (!state.last_key.empty() && state.last_key[0] == 'F') state.last_key.clear();
  return outcome;
}

}  // namespace

bool IsSettingsDialogKey(std::string_view key) {
  return key == "F1" || key == "F2" || key == "F3" || key == "F4";
}

void EditNetSettings(BillingState& state) {
  std::string switch_request;
  for (;;) {
    int page_number = 1;
    common::ReadNetConfig(state.data_dir, state.current_net, state.config_buffer);
    Outcome outcome = Outcome::kShowPage;
    while (outcome == Outcome::kShowPage) {
      if (page_number == 1) {
        page_number = EditFirstPage(state, switch_request);
        if (!switch_request.empty()) {
          outcome = SwitchNet(state, switch_request);
          if (outcome == Outcome::kReload) break;
          switch_request.clear();
          continue;
        }
      } else {
        page_number = EditSecondPage(state);
      }
      if (state.last_key == "ESC") {
        SaveCurrentNet(state);
        return;
      }
      outcome = RunDialog(state);
    }
    if (outcome == Outcome::kLeave) return;
  }
}

}  // namespace billing
