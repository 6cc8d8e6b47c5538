/*
 * Deletes the current net's configuration record after asking two questions, and on request also
 * deletes its own N<NetKey>.* files. Both refusals come before any file or record is touched:
 * deleting the default net, and deleting files whose NetKey another configured net shares. After
 * the deletion the configuration file is compacted, and the default net is re-read from the global
 * record (zone:net 0:0) and loaded as the current net.
 */
#include "billing/settings/options/net_deletion.h"

#include <optional>

#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/config_store.h"
#include "billing/settings/options/net_list.h"
#include "billing/settings/options/options_screen.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "common/records/net_config_record.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"

namespace billing {

namespace {

// Keys read upper-cased and not echoed until one of Y, N and ESC.
std::string YesNoOrEsc(BillingState& state) {
  // Other keys are read and dropped with no limit, so the loop ends only on Y, N or ESC.
  for (;;) {
    std::string key = common::UpperCase(GetKeyName(state));
    if (key == "Y" || key == "N" || key == "ESC") return key;
  }
}

void DrawQuestion(BillingState& state, const std::string& net_text) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 8, 18, 16, 62, 15, 1);
  screen.Color(28);
  screen.Locate(9, 33);
  screen.Print("DELETE NETWORK");
  screen.Color(15);
  DrawDivider(screen, 10, 18, 43);
  const std::string text = "Delete network " + net_text;
  screen.Locate(12, CentredColumn(text.size()));
  screen.Print(text);
  screen.Locate(14, 30);
  screen.Print("Are you sure (y/n)?");
  ShowStatusLine(state,
                 "Hit 'Y' if want to DELETE this network--otherwise hit 'N' or 'ESC' to abort");
}

// Another configured net whose files carry the same NetKey (1:15000 and 2:5000 are both 61A8),
// or nothing.
std::optional<common::NodeAddress> NetSharingFiles(const std::string& data_dir,
                                                   const common::ZoneNet& net) {
  // Nets are compared by file key, not by zone:net, because two different nets can produce the
  // same key.
  const std::string key = common::NetFileKey(net);
  for (const common::NodeAddress& other : ConfiguredNetKeys(data_dir)) {
    // The net being deleted is itself in the list and must not count as sharing.
    if (other.zone == net.zone && other.net == net.net) continue;
    if (common::NetFileKey(other.zone_net()) == key) return other;
  }
  return std::nullopt;
}

void ShowWorking(platform::Screen& screen) {
  screen.Color(15, 1);
  screen.Locate(15, 21);
  screen.Print(std::string(40, ' '));
  screen.Locate(14, 28);
  screen.Print("Working, please wait");
  screen.Color(31);
  screen.Print(" . . .");
  screen.Color(15);
}

}  // namespace

std::vector<std::string> NetOwnFiles(const std::string& data_dir, const common::ZoneNet& net) {
  // The pattern searches the data directory, but the returned names carry no directory, so callers
  // prefix data_dir.
  return platform::FindMatchingFiles(data_dir + "N" + common::NetFileKey(net) + ".*");
}

bool DeleteNetwork(BillingState& state) {
  const common::ZoneNet net = state.current_net;
  // The default net is refused before any question is asked.
  if (net == state.configured_default_net) {
    ShowSettingsMessage(state, "This is the default net: choose another default net first");
    return false;
  }
  const std::string net_text = common::ZoneNetText(net);
  DrawQuestion(state, net_text);
  // N and ESC both abort at the first question.
  if (YesNoOrEsc(state) != "Y") return false;
  platform::Screen& screen = state.screen;
  screen.Color(15, 1);
  screen.Locate(15, 21);
  screen.Print("Delete all files relating to this net?");
  const std::string with_files = YesNoOrEsc(state);
  // N still deletes the record and keeps the files; only ESC aborts here.
  if (with_files == "ESC") return false;
  if (with_files == "Y") {
    // The sharing check runs before ShowWorking and before any deletion, so a refusal changes
    // nothing.
    if (std::optional<common::NodeAddress> other = NetSharingFiles(state.data_dir, net)) {
      ShowSettingsMessage(state, "Net " + common::ZoneNetText(other->zone_net()) +
                                     " has the same files: delete " + net_text + " with N");
      return false;
    }
  }
  ShowWorking(screen);

  if (with_files == "Y") {
    for (const std::string& name : NetOwnFiles(state.data_dir, net)) {
      platform::DeleteFileIfPresent(state.data_dir + name);
    }
  }
  // The files go first and the record second.
  CompactConfigFile(state.data_dir, net, state.config_buffer);

  // The record of 0:0 is the global one, and its net_address holds the default net.
  const bool global_found =
      common::ReadNetConfig(state.data_dir, {0.0f, 0.0f}, state.config_buffer);
  // Without a global record the current net becomes 0:0, which callers treat as having no workable
  // net.
  state.current_net = global_found ? state.config_buffer.net_address.zone_net() : common::ZoneNet{};
  common::ReadNetConfig(state.data_dir, state.current_net, state.config_buffer);
  // The key that answered the last question is cleared, so callers see no pending key.
  state.last_key.clear();
  ShowDefaultNet(state);
  return true;
}

}  // namespace billing
