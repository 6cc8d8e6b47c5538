// Fixtures of the money tests: nodes made through the node database writer, the ledger's header,
// typed keys, the files of a data directory as one value, and a screen run to its next key wait.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "billing/frame/billing_state.h"
#include "billing/frame/state_testing.h"
#include "common/records/node_record.h"
#include "testing/screen_golden.h"

namespace billing {

// Stores a node of zone:net/node.point with the given balance and billing status.
common::NodeRecord MakeNode(BillingState& state, const common::NodeAddress& address, float balance,
                            int16_t billing_status = 2, int16_t status_before_cancel = 0);
common::NodeRecord ReadNode(BillingState& state, const common::NodeAddress& address);

// TALLBANK.DAT with its header holding balance, as the first start writes it.
void MakeBankHeader(BillingState& state, float balance = 0);

// Every file of the directory by name with its bytes; leftovers of an interrupted replacement
// ("~") are left out.
std::map<std::string, std::string> FilesOf(const testing_support::TempDir& dir);

// The names of the files that differ between two such values, for a readable failure.
std::string DifferingFiles(const std::map<std::string, std::string>& a,
                           const std::map<std::string, std::string>& b);

// Line 1 of a queue entry: each number with its sign blank and trailing blank in a 14-column
// zone, then the keyword.
std::string QueueAddressLine(std::initializer_list<int> parts, std::string_view keyword);

using testing_support::RunToKeyWait;

// The queue file text of 3:640 etc.
std::string QueueText(const testing_support::TempDir& dir, const common::ZoneNet& net);

}  // namespace billing
