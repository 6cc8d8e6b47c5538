/*
 * Runs the configuration menu. DrawMenuScreen draws the four-entry box once, and on each pass
 * DrawHighlight repaints the bar and the status line. A key then moves the bar, runs an entry or,
 * with ESC, returns. The screen is copied to kMenuPage before an entry runs and copied back
 * afterwards. EditGlobalSettings loops over the global record (zone:net 0:0) in
 * state.config_buffer: it reads the record, fills the page, edits it, checks the default net and
 * stores it, until ESC, and then it may set state.current_net.
 */
#include "billing/settings/options/configuration_options.h"

#include <array>
#include <string>

#include "billing/frame/form_drawing.h"
#include "billing/frame/form_editor.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/menu_file.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/config_store.h"
#include "billing/settings/network_definitions.h"
#include "billing/settings/options/field_kinds.h"
#include "billing/settings/options/net_settings.h"
#include "billing/settings/options/options_screen.h"
#include "billing/settings/options/settings_pages.h"
#include "billing/settings/point_net_translations.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// One menu line: the text in normal colours from kTextColumn, a 27-character bar painted over it
// when highlighted, and the hotkey letter redrawn at hotkey_column. For "Network Definitions",
// which starts at column 28, column 36 is the D of Definitions.
struct MenuEntry {
  const char* text;
  const char* highlight_text;  // 27 characters, drawn from column 27
  char hotkey;
  int hotkey_column;
  const char* status;
};

constexpr int kEntryCount = 4;
constexpr int kFirstEntryRow = 13;
constexpr int kTextColumn = 28;
constexpr int kHighlightColumn = 27;
// The screen under an entry's action.
constexpr int kMenuPage = 1;

// clang-format off
constexpr std::array<MenuEntry, kEntryCount> kEntries{{
    {"Global program settings", " Global program settings   ", 'G', 28,
     "Global program settings that apply to all networks in the database"},
    {"Net specific settings", " Net specific settings     ", 'N', 28,
     "Specific settings for each individual network in your database"},
    {"Network Definitions", " Network Definition        ", 'D', 36,
     "Define networks (Fidonet, Alternet, etc.) that you will be billing"},
    {"Point-Net Translation", " Point-Net Translation     ", 'P', 28,
     "Setup point-net translation (ex: net 25001 stands for the points of 2:250/1)"},
}};
// clang-format on

const MenuEntry& Entry(int number) { return kEntries[static_cast<size_t>(number - 1)]; }

void DrawMenuScreen(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.ShowCursor(false);
  ClearWithTitleHeader(state);
  common::DrawBox(screen, 9, 25, 18, 55, 15, 1);
  screen.Locate(10, 30);
  screen.Print("Configuration Options");
  DrawDivider(screen, 11, 25, 29);
  for (int number = 1; number <= kEntryCount; ++number) {
    const MenuEntry& entry = Entry(number);
    screen.Color(7, 1);
    screen.Locate(kFirstEntryRow + number - 1, kTextColumn);
    screen.Print(entry.text);
    screen.Color(15);
    screen.Locate(kFirstEntryRow + number - 1, entry.hotkey_column);
    screen.Print(std::string(1, entry.hotkey));
  }
}

void DrawHighlight(BillingState& state, int highlighted) {
  platform::Screen& screen = state.screen;
  // The bars overwrite the hotkey letters, so the second loop reprints the letters of the other
  // entries; the highlighted entry stays one colour from end to end.
  for (int number = 1; number <= kEntryCount; ++number) {
    if (number == highlighted) {
      screen.Color(15, 4);
    } else {
      screen.Color(7, 1);
    }
    screen.Locate(kFirstEntryRow + number - 1, kHighlightColumn);
    screen.Print(Entry(number).highlight_text);
  }
  screen.Color(15, 1);
  for (int number = 1; number <= kEntryCount; ++number) {
    if (number == highlighted) continue;
    screen.Locate(kFirstEntryRow + number - 1, Entry(number).hotkey_column);
    screen.Print(std::string(1, Entry(number).hotkey));
  }
  ShowStatusLine(state, Entry(highlighted).status);
}

// Returns the 1-based entry of an upper-case hotkey, or 0; the caller upper-cases keys, so a typed
// "d" finds entry 3.
int EntryOfHotkey(char letter) {
  for (int number = 1; number <= kEntryCount; ++number) {
    if (Entry(number).hotkey == letter) return number;
  }
  return 0;
}

// Entry N before a default net is set: the operator is sent to the global settings first.
void ShowSetGlobalConfiguration(BillingState& state) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 10, 10, 18, 70, 15, 1);
  DrawDivider(screen, 12, 10, 59);
  screen.Color(11);
  screen.Locate(11, 28);
  screen.Print("SET GLOBAL CONFIGURATION");
  screen.Color(15);
  screen.Locate(13, 15);
  screen.Print("Before setting network configuration(s) you must");
  screen.Locate(14, 15);
  screen.Print("first set your 'Global Configurations.'");
  screen.Locate(16, 20);
  screen.Print("** Press any key to continue **");
  // The key is read and dropped, ESC included, so any key only closes the box and the menu stays
  // open.
  GetKeyName(state);
}

void OpenNetSettings(BillingState& state) {
  // Zone 0 means no default net was stored; this is the state that 0:0 leaves behind in the global
  // settings.
  if (state.configured_default_net.zone == 0.0f) {
    ShowSetGlobalConfiguration(state);
  } else if (!IsWorkableNet(state.current_net)) {
    // A zone-0 net would edit the global record (or a record by its number) as a net's.
    ShowSettingsMessage(state, "No net to work on: set a default net of zone 1 or more first");
  } else {
    EditNetSettings(state);
  }
}

void RunEntry(BillingState& state, char hotkey) {
  switch (hotkey) {
    case 'G':
      EditGlobalSettings(state);
      break;
    case 'N':
      OpenNetSettings(state);
      break;
    case 'D':
      EditNetworkDefinitions(state);
      break;
    case 'P':
      EditPointNetTranslations(state);
      break;
    // Not reached: ConfigurationOptions only passes a hotkey that EntryOfHotkey found.
    default:
      break;
  }
}

}  // namespace

void ConfigurationOptions(BillingState& state) {
  DrawMenuScreen(state);
  int highlighted = 1;
  for (;;) {
    DrawHighlight(state, highlighted);
    std::string key = common::UpperCase(GetKeyName(state));
    if (key == "ESC") return;
    highlighted = MoveHighlight(key, highlighted, kEntryCount);

    // Only a one-character key can be a hotkey; a named key such as END gives '\0', which
    // EntryOfHotkey maps to 0.
    char hotkey = key.size() == 1 ? key[0] : '\0';
    if (key == "ENTER") hotkey = Entry(highlighted).hotkey;
    int number = EntryOfHotkey(hotkey);
    if (number == 0) continue;
    // The screen has to be saved before the entry draws over it and restored before the next pass
    // repaints the bar.
    state.screen.CopyPage(0, kMenuPage);
    RunEntry(state, hotkey);
    state.screen.CopyPage(kMenuPage, 0);
    // The bar moves to the entry that ran: pressing P with the bar on 1 leaves it on 4.
    highlighted = number;
    // This runs after the page is restored, because the restored screen still shows the old
    // default net in its header.
    if (hotkey == 'G') ShowDefaultNet(state);
  }
}

void EditGlobalSettings(BillingState& state) {
  ReadMenuPage(state, kGlobalSettingsMenuPage);
  common::NetConfigRecord& buffer = state.config_buffer;
  for (;;) {
    // Each pass rereads the stored global record, so after a refused text the field shows the
    // stored net again.
    common::ReadNetConfig(state.data_dir, {0.0f, 0.0f}, buffer);
    FillGlobalSettingsPage(state.page_buffer, buffer);
    DrawForm(state);
    EditFormFields(state);
    std::optional<common::ZoneNet> net =
        DefaultNetOfText(common::FieldValue(state.page_buffer, kDefaultNetField));
    if (!net) {
      // "250" once became 250:250: a text that is no zone:net is not stored.
      ShowSettingsMessage(state, "Type the default net as zone:net (ex: 1:105), or 0:0 for none");
      state.last_key.clear();
      continue;
    }
    // The record holds 16-bit whole numbers, and the parsed floats are rounded into them.
    buffer.net_address.zone = common::RoundToInt16(net->zone);
    buffer.net_address.net = common::RoundToInt16(net->net);
    state.configured_default_net = *net;
    // The record is stored after every accepted pass, not only when ESC ends the form.
    SaveNetConfig(state.data_dir, {0.0f, 0.0f}, buffer);
    // Any other key that ended the form, ENTER among them, shows the page again from the record
    // just stored.
    if (state.last_key != "ESC") continue;

    const common::NodeAddress& stored = buffer.net_address;
    // The stored default becomes the worked net only when no net is worked on yet and the default
    // is a real net. 2:250 qualifies; 2:0, 0:9999, or any default chosen while 2:250 is current,
    // leaves current_net as it is.
    if (stored.zone != 0 && stored.net != 0 && stored.net != 9999 &&
        state.current_net.zone == 0.0f) {
      state.current_net = stored.zone_net();
    }
    return;
  }
}

}  // namespace billing
