/*
 * Decides which nets a compilation covers and hands that target to CompileNodelistGroup. When the
 * config file has more than two records and the state is not unattended, a box lists the current
 * net, every network of DOMAIN.DAT and every other configured net, and the chosen row is turned
 * back into zone:net text or a network name. Otherwise the given target is compiled, or the
 * current net when the target is empty.
 */
#include "billing/compiler/compile_target.h"

#include <algorithm>
#include <optional>

#include "billing/compiler/nodelist_group.h"
#include "billing/frame/pick_list.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/network_definitions.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "common/records/net_config_record.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"

namespace billing {

namespace {

// The spelling "Zone 2 Net 250" is what ChooseGroup parses back into a zone and net.
std::string ZoneNetWords(common::ZoneNet net) {
  return "Zone " + common::NumberText(net.zone) + " Net " + common::NumberText(net.net);
}

// The groups the operator picks from: the current net first, then every network of DOMAIN.DAT,
// then every other configured net (the current one is not offered twice).
std::vector<std::string> GroupList(const BillingState& state) {
  std::vector<std::string> items;
  items.push_back("Current Net:    " + ZoneNetWords(state.current_net));
  for (const NetworkDefinition& definition : ReadNetworkDefinitions(state.data_dir)) {
    items.push_back("Entire Network: " + definition.name);
  }
  for (const ConfiguredNet& net : ReadConfiguredNets(state.data_dir)) {
    // Skipped so the current net, already the first row, never appears again as an alternate.
    if (net.key.zone == state.current_net.zone && net.key.net == state.current_net.net) continue;
    items.push_back("Alternate Net:  " + ZoneNetWords(net.key.zone_net()));
  }
  return items;
}

// The operator's choice, or nullopt for ESC.
std::optional<std::string> ChooseGroup(BillingState& state) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 10, 15, 18, 65, 15, 1);
  screen.Locate(12, 15);
  screen.Print(common::BoxDivider(49));
  screen.Color(11, 1);
  screen.Locate(11, 28);
  screen.Print("SELECT GROUP TO COMPILE");
  const std::vector<std::string> items = GroupList(state);
  ShowStatusLine(state, "Select the net or group you wish to compile");
  const int chosen = PickFromList(state, items, "", 13, 17, 45, 4, 1);
  // ESC returns before chosen is used, so nothing is compiled.
  if (state.last_key == "ESC") return std::nullopt;
  const std::string item = common::TrimText(items[static_cast<size_t>(chosen - 1)]);
  // Every label is padded to 16 characters, so "Zone " at offset 16 marks a net row. In "Alternate
  // Net:  Zone 2 Net 300" the zone is read from offset 21 and the net after "Net " (the label's
  // "Net:" has no blank, so it is not matched).
  if (item.size() >= 21 && item.compare(16, 5, "Zone ") == 0) {
    const size_t net_word = item.find("Net ");
    const common::ZoneNet net{common::ToSingle(common::NumericValue(item.substr(21))),
                              common::ToSingle(common::NumericValue(item.substr(net_word + 4)))};
    return common::ZoneNetText(net);
  }
  // A network row yields the name after its label: "Entire Network: Fidonet" gives "Fidonet".
  return common::TrimText(item.size() > 16 ? item.substr(16) : "");
}

}  // namespace

void SelectCompileTarget(BillingState& state, const std::string& target) {
  ClearWithTitleHeader(state);
  // A negative length counts as 0 records, so no list is offered.
  const int64_t records =
      std::max<int64_t>(platform::FileLength(state.DataFile(common::kConfigFileName)), 0) /
      common::kNetConfigRecordSize;
  std::string chosen = target;
  // More than two records means the global record plus at least two nets; with a single net (two
  // records) there is nothing to choose.
  if (records > 2 && !state.unattended()) {
    std::optional<std::string> group = ChooseGroup(state);
    if (!group) return;
    chosen = *group;
  } else if (chosen.empty()) {
    chosen = common::ZoneNetText(state.current_net);
  }
  CompileNodelistGroup(state, chosen);
}

}  // namespace billing
