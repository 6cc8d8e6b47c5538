/*
 * Lists the configured nets for F2 and switches the current net to the one picked. The keys are
 * read from the configuration file in batches, skipping record 1. Each line pairs the key's
 * address with the host system name, found by looking up zone:net/0 in that net's node files. The
 * current net is stored before listing so its edits survive, and whatever happens the current
 * net's record is read back into the buffer.
 */
#include "billing/settings/options/net_list.h"

#include <algorithm>

#include "billing/frame/pick_list.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/config_store.h"
#include "billing/settings/options/field_kinds.h"
#include "billing/settings/options/options_screen.h"
#include "common/box_drawing.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

// Fixed-width address text keeps the host names lined up in one column.
constexpr int kAddressColumns = 15;
// Shown in place of a host name when the key is out of range or no host record is found.
constexpr char kNotCompiled[] =
    "\xAE"
    "NODELIST NOT COMPILED"
    "\xAF";
// Records read at a time: the list needs only each record's key.
constexpr int64_t kRecordsPerRead = 64;

void DrawListBox(platform::Screen& screen) {
  common::DrawBox(screen, 8, 18, 16, 62, 15, 1);
  screen.Locate(9, 33);
  screen.Print("SELECT NETWORK");
  DrawDivider(screen, 10, 18, 43);
}

std::string HostName(const std::string& data_dir, const common::NodeAddress& key) {
  // A damaged key names no net whose files could be looked at (or created).
  if (!IsWorkableNet(key.zone_net())) {
    return kNotCompiled;
  }
  common::NodeRecord work;
  work.address = common::NodeAddress{key.zone, key.net, 0, 0};
  common::NodeRecord host;
  common::NodeDatabase database(data_dir, key.zone_net());
  // A failed look-up gives the same marker as an unworkable key.
  if (!common::FindNodeRecord(database, work, host)) return kNotCompiled;
  return common::TrimText(host.system_name);
}

}  // namespace

std::vector<common::NodeAddress> ConfiguredNetKeys(const std::string& data_dir) {
  std::vector<common::NodeAddress> keys;
  platform::RecordFile file(data_dir + common::kConfigFileName, common::kNetConfigRecordSize);
  // Every record but the first is a net record; an empty file reserves nothing rather than a
  // negative count.
  keys.reserve(static_cast<size_t>(std::max<int64_t>(file.RecordCount() - 1, 0)));
  file.ForEachRecord(kRecordsPerRead, [&](int64_t record_number, std::span<uint8_t> bytes) {
    // Record 1 is skipped; from record 2 onward only the key is taken, at its fixed offset.
    if (record_number >= 2) {
      keys.push_back(common::GetNodeAddress(bytes, common::kNetConfigKeyOffset));
    }
  });
  return keys;
}

std::vector<NetListLine> ListConfiguredNets(const std::string& data_dir) {
  const std::vector<common::NodeAddress> keys = ConfiguredNetKeys(data_dir);
  std::vector<NetListLine> nets;
  nets.reserve(keys.size());
  for (const common::NodeAddress& key : keys) {
    // Node and point are zeroed, so the line shows only the net's own address.
    std::string address = common::FormatAddress(common::NodeAddress{key.zone, key.net, 0, 0});
    nets.push_back(
        {key.zone_net(), common::FixedText(address, kAddressColumns) + HostName(data_dir, key)});
  }
  return nets;
}

void SelectNetwork(BillingState& state) {
  // Zone 0 means there is no workable net, as after deleting the last default; nothing is shown or
  // stored.
  if (state.current_net.zone == 0.0f) return;
  DrawListBox(state.screen);
  // Storing first means the current net's record is in the file, and so in the list, with its
  // latest edits.
  SaveNetConfig(state.data_dir, state.current_net, state.config_buffer);
  const std::vector<NetListLine> nets = ListConfiguredNets(state.data_dir);
  std::vector<std::string> lines;
  lines.reserve(nets.size());
  for (const NetListLine& net : nets) lines.push_back(net.line);
  ShowStatusLine(state, "Select the node you wish to recall then hit ENTER, hit ESC to abort");
  // The pick is numbered from 1, matching the check below.
  const int picked = PickFromList(state, lines, "", 11, 20, 41, 4, 1);
  // ESC, or a pick outside the list, leaves current_net unchanged.
  if (state.last_key == "ENTER" && picked >= 1 && picked <= static_cast<int>(nets.size())) {
    const common::ZoneNet& net = nets[static_cast<size_t>(picked - 1)].net;
    // A key whose zone:net is out of range can still be listed, but it is refused here.
    if (IsWorkableNet(net)) {
      state.current_net = net;
      ShowDefaultNet(state);
    } else {
      ShowSettingsMessage(state, "That record names no net of zone 1-32767: the net stays");
    }
  }
  // The record is re-read even when the net is unchanged, giving back the one stored just above.
  common::ReadNetConfig(state.data_dir, state.current_net, state.config_buffer);
  state.last_key.clear();
}

}  // namespace billing
