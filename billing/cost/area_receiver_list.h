// The echo area receiver list AREAS.NET: for every echomail area, the systems that receive it,
// gathered from the nodes' echo lists (*.ELS) and the hubs' area files (*.ARE). The cost
// calculation bills each area's traffic to its receivers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "billing/frame/billing_state.h"
#include "billing/settings/point_net_translations.h"
#include "common/values/node_address.h"

namespace billing {

inline constexpr char kAreaReceiverListFileName[] = "AREAS.NET";
inline constexpr char kEchoListPattern[] = "*.ELS";
inline constexpr char kHubAreasPattern[] = "*.ARE";
// Tags shorter than this are padded to it; longer ones are written whole and followed by a blank.
inline constexpr size_t kAreaTagColumns = 20;

// Receivers are addresses as the list files give them: whatever numbers a file name or a downlink
// word spells, which need not fit a node record.

// zone ":" net "/" node "." point, the numbers without blanks: the receiver's token.
std::string ReceiverToken(const common::TypedAddress& address);

// The owner of a list file by its name: "<net>-<node>.<ext>" or "<node>.<ext>" in the current
// net's zone (and net), point 0. A part that is no number reads as 0.
common::TypedAddress OwnerOfListFile(std::string_view file_name,
                                     const common::ZoneNet& current_net);

// The echo tag of one line of an echo list: its first word, upper-cased; empty for an empty
// line.
std::string EchoListTag(std::string_view line);

// One area line of a hub's area file: message path or flag, tag, downlink words.
struct HubAreaLine {
  bool pass_through = false;  // the hub feeds the area on without reading it itself
  std::string tag;            // upper-cased
  std::vector<std::string> downlinks;
};
// Nothing for a comment, an empty line or one of fewer than three words.
std::optional<HubAreaLine> ParseHubAreaLine(std::string_view line);

// The areas being gathered, in the order they were first met, each with its receivers in the
// order they were added. Every area and every receiver is kept: there is no limit on either.
class AreaReceiverList {
 public:
  AreaReceiverList(const std::vector<PointNetEntry>& translations,
                   const common::ZoneNet& current_net);

  // Adds the system as a receiver of the area named tag (trimmed; an empty tag adds nothing).
  // A system on a private point-net is added as the point of its boss node.
  void AddAreaReceiver(std::string_view tag, const common::TypedAddress& address);

  size_t area_count() const { return areas_.size(); }
  // The text of AREAS.NET, CR LF after every line.
  std::string FileBytes() const;

 private:
  struct Area {
    std::string tag;
    std::string line;  // the tag field and the tokens, each token followed by a blank
    std::unordered_set<std::string> tokens;
  };
  std::vector<Area> areas_;
  std::unordered_map<std::string, size_t> area_by_tag_;
  // The boss node of each private point-net, by its fakenet's zone:net.
  std::unordered_map<std::string, common::TypedAddress> boss_by_fakenet_;
};

// Rebuilds AREAS.NET in the data directory from the echo lists and hub area files there, for
// state.current_net, unless no list file exists or the net's VolumeShareCost (in
// state.config_buffer) is 0; then an existing AREAS.NET stays as it is. Returns whether it
// rebuilt the file.
bool BuildAreaReceiverList(BillingState& state);

}  // namespace billing
