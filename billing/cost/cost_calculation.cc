#include "billing/cost/cost_calculation.h"

#include <bit>
#include <span>
#include <string>
#include <vector>

#include "billing/cost/area_receiver_list.h"
#include "billing/cost/network_cost.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "common/box_drawing.h"
#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "common/records/traffic_data.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/file_limits.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

// A traffic data file larger than this system ever writes, for the tracker as for this program.
constexpr int kStringTooLong = 15;

void DrawCalculationScreen(BillingState& state) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 12, 10, 17, 70, 15, 1);
  screen.Color(11);
  screen.Locate(13, 28);
  screen.Print("CALCULATING NETWORK COST");
  const std::string net_line = "Calculating Net " + common::ZoneNetText(state.current_net);
  screen.Color(15);
  screen.Locate(15, CentredColumn(net_line.size()));
  screen.Print(net_line);
  ShowStatusLine(state, "Calculating network cost -- please wait...");
  state.console->Show(screen);
}

// Shown when the net's echo-volume cost reached nobody, so that the operator does not take the
// nodes' charges of 0.00 for a bill.
void ShowUndistributedVolumeCost(BillingState& state, const std::string& reason) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 19, 10, 23, 70, 15, 1);
  screen.Color(11);
  screen.Locate(20, 24);
  screen.Print("ECHO VOLUME COST NOT DISTRIBUTED");
  screen.Color(15);
  screen.Locate(21, CentredColumn(reason.size()));
  screen.Print(reason);
  const std::string charged = "Nodes billed by echo volume are charged $0.00";
  screen.Locate(22, CentredColumn(charged.size()));
  screen.Print(charged);
  ShowStatusLine(state, "Press any key to continue");
  GetKeyName(state);
}

struct IndexedNode {
  int64_t record_number = 0;
  ChargedNode node;
};

// Every live node and point the net's index names, in index order, each record once. Deleted
// records (and deleted points, whose zone is 0) are neither counted nor charged. A node file that
// is cut, an index word that names no record of it, or a live record whose charge is damaged stops
// the calculation before anything is written: left out or carried along, such a record would
// change what every other node pays.
std::vector<IndexedNode> ReadIndexedNodes(const std::string& data_dir, const common::ZoneNet& net) {
  const std::string index_name = common::NodeIndexFileName(data_dir, net);
  const std::string node_name = common::NodeFileName(data_dir, net);
  if (!platform::FileExists(index_name) || !platform::FileExists(node_name)) return {};
  const platform::RecordFile index(index_name, 2, platform::RecordFile::Mode::kReadOnly);
  const platform::RecordFile node_file(node_name, common::kNodeRecordSize,
                                       platform::RecordFile::Mode::kReadOnly);
  const std::vector<int64_t> record_numbers = common::IndexedRecordNumbers(node_file, index);

  struct Record {
    ChargedNode node;
    bool live = false;
  };
  std::vector<Record> records(static_cast<size_t>(node_file.RecordCount()));
  common::ForEachNodeRecord(node_file, [&records](int64_t number, std::span<uint8_t> bytes) {
    Record& record = records[static_cast<size_t>(number - 1)];
    record.node.address = common::GetNodeAddress(bytes, common::kNodeAddressOffset);
    record.node.cost_basis = common::GetInt16(bytes, common::kCostBasisOffset);
    record.node.fixed_fee_flag = common::GetInt16(bytes, common::kFixedFeeFlagOffset);
    record.node.periodic_charge = common::GetSingle(bytes, common::kPeriodicChargeOffset);
    record.live =
        common::GetInt16(bytes, common::kDeletedFlagOffset) != -1 && record.node.address.zone != 0;
  });

  std::vector<IndexedNode> nodes;
  std::vector<bool> taken(records.size() + 1, false);
  for (const int64_t number : record_numbers) {
    if (number == 0 || taken[static_cast<size_t>(number)]) continue;
    taken[static_cast<size_t>(number)] = true;
    const Record& record = records[static_cast<size_t>(number - 1)];
    if (!record.live) continue;
    if (!common::IsSoundAmount(static_cast<double>(record.node.periodic_charge))) {
      common::ThrowDamagedAmount(
          record.node.periodic_charge, node_file.host_path(),
          "the periodic charge of " + common::FormatAddress(record.node.address));
    }
    nodes.push_back(IndexedNode{number, record.node});
  }
  return nodes;
}

// The net's two cost totals, which every sharer's or echo-billed node's charge is made from.
void CheckCostTotals(BillingState& state, const common::ZoneNet& net) {
  const std::string config_path = platform::HostPath(state.DataFile(common::kConfigFileName));
  const std::string of_net = " of net " + common::ZoneNetText(net);
  common::CheckStoredAmount(state.config_buffer.shared_cost, config_path,
                            "the shared cost" + of_net);
  common::CheckStoredAmount(state.config_buffer.volume_share_cost, config_path,
                            "the echo-volume cost" + of_net);
}

// A charge worked out from sound amounts can still pass what a record may hold (huge fees taken
// off a shared cost): the calculation stops before it stores any charge. The lists it made from
// other files (AREAS.NET, ECHOCOST.NET) may stand new by then.
void CheckCharges(const std::string& data_dir, const common::ZoneNet& net,
                  const std::vector<IndexedNode>& nodes, const std::vector<float>& charges) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (common::IsSoundAmount(static_cast<double>(charges[i]))) continue;
    platform::ThrowUnusableFile(
        platform::kOverflow, platform::HostPath(common::NodeFileName(data_dir, net)),
        "the charge worked out for " + common::FormatAddress(nodes[i].node.address) +
            " is out of range (" + common::NumberText(charges[i]) + ")");
  }
}

// Only the 4 bytes of each PeriodicCharge: nothing else of a record changes, whatever another
// program writes into it meanwhile.
void WriteCharges(const std::string& data_dir, const common::ZoneNet& net,
                  const std::vector<IndexedNode>& nodes, const std::vector<float>& charges) {
  if (nodes.empty()) return;
  platform::RecordFile node_file(common::NodeFileName(data_dir, net), common::kNodeRecordSize);
  for (size_t i = 0; i < nodes.size(); ++i) {
    // A charge that stays as stored needs no write (bit for bit: -0 and 0 differ).
    if (std::bit_cast<uint32_t>(charges[i]) ==
        std::bit_cast<uint32_t>(nodes[i].node.periodic_charge)) {
      continue;
    }
    uint8_t bytes[4];
    common::PutSingle(bytes, 0, charges[i]);
    node_file.WriteBytes((nodes[i].record_number - 1) * common::kNodeRecordSize +
                             static_cast<int64_t>(common::kPeriodicChargeOffset),
                         bytes);
  }
}

// Reads AREASUM.DAT whole, creating it empty when it is missing. A start day after today is set
// to today in the file's first 4 bytes; the traffic figures after them are not rewritten, so a
// tracker run at the same moment keeps its own.
common::TrafficData LoadTrafficData(BillingState& state) {
  const auto today = static_cast<int32_t>(common::DateToDayNumber(state.clock->DateText()));
  const std::string name = state.DataFile(common::kTrafficDataFileName);
  platform::RecordFile file(name, 1);
  const int64_t length = file.length_bytes();
  if (length == 0) return common::TrafficData{today, {}};
  if (length > static_cast<int64_t>(common::kMaxTrafficDataSize)) {
    throw platform::Failure(
        kStringTooLong,
        name + " is larger than " + std::to_string(common::kMaxTrafficDataSize) + " bytes",
        file.host_path());
  }
  std::string bytes(static_cast<size_t>(length), '\0');
  file.ReadBytes(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  common::TrafficData traffic = common::DecodeTrafficData(bytes, file.host_path());
  if (traffic.start_day > today) {
    uint8_t start_day[common::kStartDaySize];
    common::PutInt32(start_day, 0, today);
    file.WriteBytes(0, start_day);
    traffic.start_day = today;
  }
  return traffic;
}

}  // namespace

std::string EchoExcludeListFileName(const std::string& data_dir, const common::ZoneNet& net) {
  return data_dir + "N" + common::NetFileKey(net) + ".ESK";
}

void CalculateNetworkCost(BillingState& state) {
  DrawCalculationScreen(state);
  const common::ZoneNet net = state.current_net;
  // The buffer may hold another net's record (after a compilation or the settings screens),
  // whose costs would then bill this net.
  common::ReadNetConfig(state.data_dir, net, state.config_buffer);
  CheckCostTotals(state, net);
  const CostSettings settings = CostSettingsOf(state.config_buffer);
  // Read and checked before any file is written.
  const std::vector<IndexedNode> indexed = ReadIndexedNodes(state.data_dir, net);

  BuildAreaReceiverList(state);

  std::vector<ChargedNode> nodes;
  nodes.reserve(indexed.size());
  for (const IndexedNode& entry : indexed) nodes.push_back(entry.node);
  const EvenShare even = CalculateEvenShare(nodes, settings);

  EchoCosts echo;
  std::string undistributed;  // why the echo-volume cost reached nobody
  if (!even.echo_billed.empty() && settings.volume_share_cost > 0) {
    const std::string areas_name = state.DataFile(kAreaReceiverListFileName);
    if (!platform::FileExists(areas_name)) {
      undistributed = "There is no echo area list (AREAS.NET)";
    } else {
      const common::TrafficData traffic = LoadTrafficData(state);
      const std::string exclude_name = EchoExcludeListFileName(state.data_dir, net);
      std::unordered_set<std::string> exclusions;
      if (platform::FileExists(exclude_name)) {
        exclusions = ParseEchoExclusions(platform::ReadSmallTextLines(exclude_name));
      }
      echo = CalculateEchoCosts(ParseAreaReceiverLines(platform::ReadTextLines(areas_name)),
                                even.echo_billed, TrafficBytesByTag(traffic), exclusions,
                                settings.volume_share_cost);
      platform::ReplaceFile(state.DataFile(kEchoCostListFileName),
                            platform::JoinCrLfLines(echo.lines));
      if (echo.total_volume == 0) undistributed = "No traffic was counted for the billed areas";
    }
  }

  const std::vector<float> charges = CalculateCharges(nodes, settings, even.share, echo.area_costs);
  CheckCharges(state.data_dir, net, indexed, charges);
  WriteCharges(state.data_dir, net, indexed, charges);
  if (!undistributed.empty()) ShowUndistributedVolumeCost(state, undistributed);
}

}  // namespace billing
