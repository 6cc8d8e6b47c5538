// The node record's part in a money step: the record read afresh from its file, and the fields a
// payment, a deposit correction or a balance change changes, listed for the posting file with
// their values before and after.
// Meant for other features: the account window's balance change is such a step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "billing/posting/posting_file.h"
#include "common/records/node_record.h"

namespace billing {

struct StoredNode {
  std::string file_name;  // the node file it was read from, inside the data directory
  int64_t record_number = 0;
  common::NodeRecord record;
};

// The live record of address as it stands in its net's node file now (the companion processor
// may have written it since the lookup), or nothing. A balance that is not a sound amount (see
// CheckStoredBalance) is a failure: no step goes on with it.
std::optional<StoredNode> ReadStoredNode(const std::string& data_dir,
                                         const common::NodeAddress& address);

// A record whose balance is NaN, infinite or beyond any balance (a damaged record) is a failure
// naming the node file (its host path) and the node, before a money step adds to it.
void CheckStoredBalance(const std::string& node_file_path, const common::NodeRecord& record);

// Adds the node step: those of Balance, LastPaymentDate, History and BillingStatus that differ
// between the stored record and after. check_text names node and amount for the operator.
void PlanNodeChange(Posting& posting, const StoredNode& stored, const common::NodeRecord& after,
                    std::string check_text);

// The bytes a file would be appended at: its length in whole records (0 when it is missing).
int64_t AppendOffset(const std::string& data_dir, std::string_view file_name, int64_t record_size);

}  // namespace billing
