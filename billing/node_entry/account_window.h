// The account window of the node entry screen (F1): nine rows of the node's history under its
// balance, scrolled by the keys, and the balance change on SPACE.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "billing/node_entry/node_form.h"
#include "common/records/node_record.h"

namespace billing {

// The entry shown on the window's first row when it opens: from 93 forward over empty entries,
// 100 at the latest.
int OpeningHistoryTop(const common::NodeRecord& record);
// The first row's entry after key ("PAGEUP", "PAGEDOWN", "UP", "DOWN"; others keep top).
int MoveHistoryTop(const common::NodeRecord& record, int top, std::string_view key);

// The balance as the amount editor shows it: the shortest decimal text of its whole cents, no
// zero before the point (12.5, .5, -3, 123456.78).
std::string BalanceEditText(float balance);
// The cents of a typed new balance, by the rule of every money prompt: an optional "-", digits
// with at most two decimals, at most 99999.99 either way; nothing otherwise.
std::optional<int64_t> TypedBalanceCents(std::string_view text);

// Runs the window over the node shown until ESC. Returns false when a balance change found a
// field of the form the record cannot take: the window is closed and CurrentField names it.
bool ShowAccountHistory(NodeEntryScreen& screen);

}  // namespace billing
