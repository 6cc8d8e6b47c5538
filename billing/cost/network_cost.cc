/*
 * Works out a net's charges from values already read, in three stages. CalculateEvenShare walks
 * the nodes by their effective cost basis (the node's own, or the net default when it is 0). It
 * collects the echo-billed addresses, counts the sharers and takes contributing fixed fees off the
 * shared cost. CalculateEchoCosts splits the echo-volume cost over the AREAS.NET areas by their
 * traffic and makes the ECHOCOST.NET lines. CalculateCharges then combines the share and the
 * per-area receiver costs into one charge per node.
 */
#include "billing/cost/network_cost.h"

#include <cmath>

#include "billing/cost/area_receiver_list.h"
#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// Splits on single blanks and skips runs of them, so "BOATS   2:250/1.0 " gives "BOATS" and
// "2:250/1.0".
std::vector<std::string> BlankSeparatedWords(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The fraction beyond 4 decimals dropped.
double CutToFourDecimals(double value) { return std::trunc(value * 10000.0) / 10000.0; }

// The tag field of an ECHOCOST.NET line is that of the area's AREAS.NET line.
std::string TagField(const std::string& tag) {
  // A tag that fills the field or is longer is kept whole with one blank after it, so the number
  // columns that follow stay separated.
  return tag.size() < kAreaTagColumns ? common::FixedText(tag, kAreaTagColumns) : tag + " ";
}

}  // namespace

CostSettings CostSettingsOf(const common::NetConfigRecord& record) {
  return CostSettings{record.shared_cost, record.volume_share_cost, record.default_cost_basis,
                      record.default_fixed_fee_flag};
}

int16_t EffectiveCostBasis(const ChargedNode& node, const CostSettings& settings) {
  return node.cost_basis != 0 ? node.cost_basis : settings.default_cost_basis;
}

int16_t EffectiveFixedFeeFlag(const ChargedNode& node, const CostSettings& settings) {
  return node.fixed_fee_flag != 0 ? node.fixed_fee_flag : settings.default_fixed_fee_flag;
}

EvenShare CalculateEvenShare(const std::vector<ChargedNode>& nodes, const CostSettings& settings) {
  EvenShare even;
  // The pool is kept in single precision, so the fee subtraction and the division below are float
  // arithmetic.
  even.pool = common::ToSingle(settings.shared_cost);
  for (const ChargedNode& node : nodes) {
    switch (EffectiveCostBasis(node, settings)) {
      case kEchoVolumeBasis:
        // Addresses are kept as formatted text because AREAS.NET receivers are matched against
        // them as words.
        even.echo_billed.insert(common::FormatAddress(node.address));
        break;
      case kEvenShareBasis:
        ++even.sharers;
        break;
      case kFixedFeeBasis:
        // Only contributing fees reduce the pool. Other fixed-fee nodes keep their stored charge
        // in CalculateCharges. Example: a shared cost of 100 with one contributing fee of 10
        // leaves a pool of 90.
        if (EffectiveFixedFeeFlag(node, settings) == kContributingFixedFee) {
          even.pool = even.pool - node.periodic_charge;
        }
        break;
      default:
        // Any other basis neither shares nor contributes, and CalculateCharges leaves its stored
        // charge as it is.
        break;
    }
  }
  // With no sharers there is nothing to divide by, and the share is not set here.
  if (even.sharers > 0) {
    // Examples: a pool of 90 over one sharer gives 90.00, and a pool of 490 over two sharers gives
    // 245.00 each.
    even.share = common::RoundHalfUpToCents(
        static_cast<double>(even.pool / static_cast<float>(even.sharers)));
  }
  return even;
}

std::vector<AreaReceivers> ParseAreaReceiverLines(const std::vector<std::string>& lines) {
  std::vector<AreaReceivers> areas;
  for (const std::string& line : lines) {
    std::vector<std::string> words = BlankSeparatedWords(line);
    // Skipping lines with no words also means the line.front() check below never sees an empty
    // line.
    if (words.empty()) continue;
    AreaReceivers area;
    // A line whose tag field is blank names no area; its words are all receivers.
    size_t first_receiver = 0;
    if (line.front() != ' ') {
      area.tag = words.front();
      first_receiver = 1;
    }
    area.receivers.assign(words.begin() + static_cast<std::ptrdiff_t>(first_receiver), words.end());
    areas.push_back(std::move(area));
  }
  return areas;
}

std::unordered_set<std::string> ParseEchoExclusions(const std::vector<std::string>& lines) {
  std::unordered_set<std::string> exclusions;
  for (const std::string& line : lines) {
    // Lines are trimmed, blank lines are dropped, and repeats collapse in the set. Tags are later
    // matched exactly as written.
    std::string tag = common::TrimText(line);
    if (!tag.empty()) exclusions.insert(tag);
  }
  return exclusions;
}

std::unordered_map<std::string, int32_t> TrafficBytesByTag(const common::TrafficData& traffic) {
  std::unordered_map<std::string, int32_t> bytes;
  // try_emplace keeps the first byte total of a tag that occurs more than once.
  for (const common::EchoTraffic& echo : traffic.echos) bytes.try_emplace(echo.tag, echo.bytes);
  return bytes;
}

EchoCosts CalculateEchoCosts(const std::vector<AreaReceivers>& areas,
                             const std::unordered_set<std::string>& echo_billed,
                             const std::unordered_map<std::string, int32_t>& traffic_bytes,
                             const std::unordered_set<std::string>& exclusions,
                             double volume_share_cost) {
  // The echo-billed receivers of every area, in line order, each system once.
  std::vector<std::vector<std::string>> billed_receivers(areas.size());
  for (size_t i = 0; i < areas.size(); ++i) {
    std::unordered_set<std::string> seen;
    for (const std::string& token : areas[i].receivers) {
      // Receivers that are not echo-billed, such as an even-share hub, are dropped. A system
      // listed twice in one area counts once.
      if (echo_billed.contains(token) && seen.insert(token).second) {
        billed_receivers[i].push_back(token);
      }
    }
  }

  EchoCosts costs;
  for (size_t i = 0; i < areas.size(); ++i) {
    // The total counts only areas that have a billed receiver, are not excluded and have traffic.
    // Example: BOATS 3000 and FISH 1000 give 4000.
    if (billed_receivers[i].empty() || exclusions.contains(areas[i].tag)) continue;
    auto traffic = traffic_bytes.find(areas[i].tag);
    if (traffic != traffic_bytes.end()) {
      costs.total_volume = costs.total_volume + static_cast<float>(traffic->second);
    }
  }

  for (size_t i = 0; i < areas.size(); ++i) {
    const std::vector<std::string>& receivers = billed_receivers[i];
    auto traffic = traffic_bytes.find(areas[i].tag);
    // An area with no billed receiver or no traffic gets no line. An excluded area still gets one,
    // with zero costs.
    if (receivers.empty() || traffic == traffic_bytes.end()) continue;
    const int32_t volume = traffic->second;
    const bool excluded = exclusions.contains(areas[i].tag);
    // With no volume to divide by, no area has a part of it.
    float share = 0;
    // An excluded area's share is taken against a total that leaves it out. Example: FISH 1000 of
    // 3000 shows 33.3333%.
    if (costs.total_volume != 0) share = static_cast<float>(volume) / costs.total_volume;
    double area_cost = 0;
    double receiver_cost = 0;
    if (!excluded && costs.total_volume != 0) {
      // Example: with a volume cost of 50, BOATS at 0.75 costs 37.5, and its two billed receivers
      // pay 18.75 each.
      area_cost = CutToFourDecimals(static_cast<double>(share) * volume_share_cost);
      receiver_cost = CutToFourDecimals(area_cost / static_cast<double>(receivers.size()));
    }
    const float percent = std::trunc(share * 100.0f * 10000.0f) / 10000.0f;
    std::string line = TagField(areas[i].tag) + common::FormatPicture(" #########", volume) +
                       common::FormatPicture(" ####", receivers.size()) +
                       common::FormatPicture(" ##.####%", percent) +
                       common::FormatPicture(" ####.####", area_cost) +
                       common::FormatPicture(" ####.####", receiver_cost);
    if (excluded) line += " EXCLUDED";
    costs.lines.push_back(std::move(line));
    costs.area_costs.push_back(AreaCost{areas[i].tag, receiver_cost, receivers});
  }
  return costs;
}

std::vector<float> CalculateCharges(const std::vector<ChargedNode>& nodes,
                                    const CostSettings& settings, float share,
                                    const std::vector<AreaCost>& area_costs) {
  // Each node's sum of receiver costs, added in the order of the areas.
  std::unordered_map<std::string, double> echo_charge;
  // The sums are kept in double. Example: 2:250/1.0 gets 18.75 from BOATS and 12.5 from FISH,
  // which is 31.25.
  for (const AreaCost& area : area_costs) {
    for (const std::string& receiver : area.receivers) echo_charge[receiver] += area.receiver_cost;
  }
  std::vector<float> charges;
  charges.reserve(nodes.size());
  for (const ChargedNode& node : nodes) {
    // The charge as computed (the echo sum in double) or stored, brought to cents once.
    double charge = static_cast<double>(node.periodic_charge);
    switch (EffectiveCostBasis(node, settings)) {
      case kEvenShareBasis:
        charge = static_cast<double>(share);
        break;
      case kEchoVolumeBasis: {
        charge = 0;
        // A volume cost of zero or less charges echo-billed nodes nothing.
        if (settings.volume_share_cost > 0) {
          auto sum = echo_charge.find(common::FormatAddress(node.address));
          if (sum != echo_charge.end()) charge = sum->second;
        }
        break;
      }
      default:
        break;
    }
    // The result holds one charge per node, in the order of nodes.
    charges.push_back(common::RoundHalfUpToCents(charge));
  }
  return charges;
}

}  // namespace billing
