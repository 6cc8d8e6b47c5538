/*
 * Builds the files a cost-calculation test needs by writing their bytes directly. CostTestNode
 * starts from a new record made against a blank net configuration and sets only the cost basis,
 * fixed-fee flag and periodic charge. WriteTestNet lays such records end to end in the node file,
 * each kNodeRecordSize bytes, and builds the index from the same list. WriteTestNetCosts updates a
 * net's configuration record, and TestTrafficBytes encodes the contents of AREASUM.DAT.
 */
#include "billing/cost/cost_testing.h"

#include "billing/settings/config_store.h"
#include "common/records/net_config_record.h"
#include "common/records/node_index.h"
#include "common/records/traffic_data.h"
#include "platform/files/dos_path.h"
#include "testing/temp_dir.h"

namespace billing {

common::NodeRecord CostTestNode(const common::NodeAddress& address, int16_t cost_basis,
                                int16_t fixed_fee_flag, float periodic_charge) {
  common::NetConfigRecord net;
  common::NodeRecord record = common::NewNodeRecord(address, net, "03-07-1993");
  record.cost_basis = cost_basis;
  record.fixed_fee_flag = fixed_fee_flag;
  record.periodic_charge = periodic_charge;
  return record;
}

void WriteTestNet(const std::string& data_dir, const common::ZoneNet& net,
                  const std::vector<common::NodeRecord>& records) {
  std::string node_bytes(records.size() * static_cast<size_t>(common::kNodeRecordSize), '\0');
  common::IndexBuilder index;
  for (size_t i = 0; i < records.size(); ++i) {
    auto* at = reinterpret_cast<uint8_t*>(node_bytes.data()) +
               i * static_cast<size_t>(common::kNodeRecordSize);
    common::EncodeNodeRecord(records[i],
                             std::span<uint8_t>(at, static_cast<size_t>(common::kNodeRecordSize)));
    // Record numbers in the index start at 1, so the first record written is record 1. The deleted
    // flag goes to the index builder too, which is how a deleted record can get an index entry.
    index.Add(static_cast<int64_t>(i + 1), records[i].address, records[i].deleted_flag);
  }
  testing_support::WriteFileBytes(platform::HostPath(common::NodeFileName(data_dir, net)),
                                  node_bytes);
  testing_support::WriteFileBytes(platform::HostPath(common::NodeIndexFileName(data_dir, net)),
                                  index.FileBytes());
}

void WriteTestNetCosts(const std::string& data_dir, const common::ZoneNet& net, double shared_cost,
                       double volume_share_cost, int16_t default_cost_basis,
                       int16_t default_fixed_fee_flag) {
  common::NetConfigRecord record;
  // Reading the stored record first keeps every field except the four cost settings as they were.
  // The tests rely on this when they call it again on a net to change only its costs.
  common::ReadNetConfig(data_dir, net, record);
  record.shared_cost = shared_cost;
  record.volume_share_cost = volume_share_cost;
  record.default_cost_basis = default_cost_basis;
  record.default_fixed_fee_flag = default_fixed_fee_flag;
  SaveNetConfig(data_dir, net, record);
}

std::string TestTrafficBytes(int32_t start_day,
                             const std::vector<std::pair<std::string, int32_t>>& echos) {
  common::TrafficData data{start_day, {}};
  // Every echo gets a message count of 1; the cost calculation reads only the tag and the byte
  // total.
  for (const auto& [tag, bytes] : echos) data.echos.push_back({tag, bytes, 1});
  return common::EncodeTrafficData(data);
}

}  // namespace billing
