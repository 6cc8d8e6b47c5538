// The arithmetic of the network cost calculation, over values already read: the even share of
// the net's shared cost, the echo costs of the areas (the lines of ECHOCOST.NET) and every node's
// new periodic charge. Nothing here touches a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/records/net_config_record.h"
#include "common/records/traffic_data.h"
#include "common/values/node_address.h"

namespace billing {

inline constexpr int16_t kFixedFeeBasis = 1;
inline constexpr int16_t kEvenShareBasis = 2;
inline constexpr int16_t kEchoVolumeBasis = 3;
// A fixed-fee node with this flag pays its fee into the shared cost.
inline constexpr int16_t kContributingFixedFee = 1;

// The net's costs and defaults, from its configuration record.
struct CostSettings {
  double shared_cost = 0;
  double volume_share_cost = 0;
  int16_t default_cost_basis = 1;
  int16_t default_fixed_fee_flag = 1;
};
CostSettings CostSettingsOf(const common::NetConfigRecord& record);

// What the calculation reads of one indexed node or point.
struct ChargedNode {
  common::NodeAddress address;
  int16_t cost_basis = 0;
  int16_t fixed_fee_flag = 0;
  float periodic_charge = 0;
};

int16_t EffectiveCostBasis(const ChargedNode& node, const CostSettings& settings);
int16_t EffectiveFixedFeeFlag(const ChargedNode& node, const CostSettings& settings);

struct EvenShare {
  float pool = 0;  // the shared cost less the contributing fixed fees
  int sharers = 0;
  float share = 0;  // each sharer's charge, in cents
  // The address texts of the nodes billed by echo volume.
  std::unordered_set<std::string> echo_billed;
};
EvenShare CalculateEvenShare(const std::vector<ChargedNode>& nodes, const CostSettings& settings);

// One line of AREAS.NET: the tag (its first word) and the receiver tokens after it.
struct AreaReceivers {
  std::string tag;
  std::vector<std::string> receivers;
};
// Empty lines are left out.
std::vector<AreaReceivers> ParseAreaReceiverLines(const std::vector<std::string>& lines);

// The exclusion list N<NetKey>.ESK: each line trimmed, compared with tags exactly as written.
std::unordered_set<std::string> ParseEchoExclusions(const std::vector<std::string>& lines);

// Bytes counted per echo tag; the first record of a tag counts, as a search of the file finds it.
std::unordered_map<std::string, int32_t> TrafficBytesByTag(const common::TrafficData& traffic);

struct AreaCost {
  std::string tag;
  double receiver_cost = 0;
  std::vector<std::string> receivers;  // the echo-billed receivers' address texts
};

struct EchoCosts {
  float total_volume = 0;          // bytes of the billed, not excluded areas that have traffic
  std::vector<std::string> lines;  // ECHOCOST.NET
  std::vector<AreaCost> area_costs;
};
EchoCosts CalculateEchoCosts(const std::vector<AreaReceivers>& areas,
                             const std::unordered_set<std::string>& echo_billed,
                             const std::unordered_map<std::string, int32_t>& traffic_bytes,
                             const std::unordered_set<std::string>& exclusions,
                             double volume_share_cost);

// The new PeriodicCharge of every node, in the order of nodes, rounded half up to cents: the
// share for sharers, the receiver costs of its areas for a node billed by echo volume (0 when the
// net has no volume cost), its own charge for everyone else.
std::vector<float> CalculateCharges(const std::vector<ChargedNode>& nodes,
                                    const CostSettings& settings, float share,
                                    const std::vector<AreaCost>& area_costs);

}  // namespace billing
