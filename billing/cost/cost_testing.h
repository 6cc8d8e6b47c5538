// Nets for the tests and the benchmark of the cost calculation: node files and indexes written
// directly, a net's configuration record, traffic data.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/records/node_record.h"
#include "common/values/node_address.h"

namespace billing {

// A live record of the address with the cost fields given, everything else as a new record.
common::NodeRecord CostTestNode(const common::NodeAddress& address, int16_t cost_basis,
                                int16_t fixed_fee_flag, float periodic_charge);

// Writes N<NetKey>.NOD with the records in order and N<NetKey>.IDX indexing them.
void WriteTestNet(const std::string& data_dir, const common::ZoneNet& net,
                  const std::vector<common::NodeRecord>& records);

// Stores the configuration record of net with its costs and cost-basis defaults.
void WriteTestNetCosts(const std::string& data_dir, const common::ZoneNet& net, double shared_cost,
                       double volume_share_cost, int16_t default_cost_basis = 1,
                       int16_t default_fixed_fee_flag = 1);

// The bytes of AREASUM.DAT: the start day, then each tag with its byte total and 1 message.
std::string TestTrafficBytes(int32_t start_day,
                             const std::vector<std::pair<std::string, int32_t>>& echos);

}  // namespace billing
