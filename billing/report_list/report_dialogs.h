// Small pieces the report list and the viewer share: single-key answers, the prompts' field, a
// typed netmail address, and the box that says why something failed.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"
#include "billing/frame/field_editor.h"

namespace billing {

inline constexpr FieldColours kPromptColours{0, 7, 15, 1};

// Reads keys, upper-cased and not echoed, until one of answers ("Y", "N", "ESC", ...) comes.
std::string ReadAnswer(BillingState& state, std::initializer_list<std::string_view> answers);

// An EditField from empty that ends on ESC with the empty text.
std::string PromptText(BillingState& state, int row, int column, int width);

// A netmail destination: node, node.point, net/node[.point] or zone:net/node[.point], read by
// ParseAddress (missing parts from the current net), with whole parts, zone 1 to 32767 and net,
// node and point 0 to 32767. Nothing for any other text; zone 0 would turn a private report into
// an echomail posting.
std::optional<common::TypedAddress> ReadNetmailAddress(std::string_view text,
                                                       const common::ZoneNet& current_net);
inline constexpr char kAddressRule[] =
    "Type an address such as 2:250/5 (zone 1-32767; net, node, point 0-32767)";

// A box in white on red with the lines from row 11, each wrapped to the box (common::WrapToWidth)
// so that nothing is cut, and a key to go on.
void ShowFailureBox(BillingState& state, const std::vector<std::string>& lines);

// The name of a file without the data directory in front.
std::string BareFileName(std::string_view dos_name);

}  // namespace billing
