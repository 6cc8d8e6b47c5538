/*
 * Reads typed addresses strictly, digit by digit, into a NodeAddress. Both public functions go
 * through ReadAddressUpTo, which starts zone and net from current_net, replaces each with a part
 * the text gives, and fails unless all four parts come out whole and in range. They differ only in
 * the highest node allowed, so the beyond-database check reads nodes up to 32767.
 */
#include "common/typed_address.h"

#include <string>

#include "common/records/node_index.h"
#include "common/values/value_routines.h"

namespace common {

namespace {

constexpr int kHighestNodePart = 32767;

// Digits only, at most 5 of them, and no more than limit.
std::optional<int> WholePart(std::string_view digits, int limit) {
  // Five digits keep the value at 99999 or less, so the sum below cannot overflow an int.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > limit) return std::nullopt;
  return value;
}

std::optional<int> WholeNet(float value, int low, int limit) {
  // Written as a negated test so that a NaN part, which compares false both ways, is refused too.
  if (!(value >= static_cast<float>(low) && value <= static_cast<float>(limit))) {
    return std::nullopt;
  }
  const int whole = static_cast<int>(value);
  // A fraction such as net 250.5 truncates to 250, which differs from 250.5, so it is refused.
  if (static_cast<float>(whole) != value) return std::nullopt;
  return whole;
}

// The address rules with the highest node number given: the node database's, or that of a
// 16-bit part, to tell a node the database has no slot for from a text that is no address.
std::optional<NodeAddress> ReadAddressUpTo(std::string_view text, const ZoneNet& current_net,
                                           int node_shown, int highest_node) {
  const std::string t = TrimBlanks(text);
  std::string_view rest = t;
  // A current zone or net out of range fails the reading only when the text does not give that
  // part itself.
  std::optional<int> zone = WholeNet(current_net.zone, 1, 32767);
  std::optional<int> net = WholeNet(current_net.net, 0, 32767);
  std::optional<int> node;
  std::optional<int> point = 0;

  const size_t colon = rest.find(':');
  if (colon != std::string_view::npos) {
    zone = WholePart(rest.substr(0, colon), 32767);
    // Zone 0 reads as a number but is no zone; a zone that failed to read stays empty and fails at
    // the check below.
    if (zone == 0) return std::nullopt;
    rest.remove_prefix(colon + 1);
    // A zone must be followed by net/node, so "2:250" is refused.
    if (rest.find('/') == std::string_view::npos) return std::nullopt;
  }
  const size_t slash = rest.find('/');
  if (slash != std::string_view::npos) {
    net = WholePart(rest.substr(0, slash), 32767);
    rest.remove_prefix(slash + 1);
  }
  const size_t dot = rest.find('.');
  if (dot != std::string_view::npos) {
    point = WholePart(rest.substr(dot + 1), 32767);
    rest = rest.substr(0, dot);
    // Only a text like ".3" with no net takes the node shown; with node_shown -1 the empty node
    // text fails below.
    if (rest.empty() && slash == std::string_view::npos && node_shown >= 0 &&
        node_shown <= highest_node) {
      node = node_shown;
    }
  }
  if (!node) node = WholePart(rest, highest_node);
  if (!zone || !net || !node || !point) return std::nullopt;
  return NodeAddress{static_cast<int16_t>(*zone), static_cast<int16_t>(*net),
                     static_cast<int16_t>(*node), static_cast<int16_t>(*point)};
}

}  // namespace

std::optional<NodeAddress> ReadTypedAddress(std::string_view text, const ZoneNet& current_net,
                                            int node_shown) {
  return ReadAddressUpTo(text, current_net, node_shown, kHighestNodeNumber);
}

bool NamesNodeBeyondDatabase(std::string_view text, const ZoneNet& current_net) {
  std::optional<NodeAddress> address = ReadAddressUpTo(text, current_net, -1, kHighestNodePart);
  return address && address->node > kHighestNodeNumber;
}

}  // namespace common
