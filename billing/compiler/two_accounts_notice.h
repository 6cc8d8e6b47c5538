// An address whose two records in the node file both held account data: the compilation keeps
// one and marks the other deleted, but never merges their amounts on a guess, so someone must
// check the account by hand. The activity log names it, and an operator at the screen sees it.
#pragma once

#include "billing/frame/billing_state.h"
#include "billing/node_database/duplicate_records.h"
#include "common/activity_log.h"

namespace billing {

// The log lines: the address with both records and balances, then a follow-up line naming the
// node to check by hand.
void LogTwoAccounts(BillingState& state, common::ActivityLog& log,
                    const DuplicateRecord& duplicate);

// A box over the compile box with the same, until a key is pressed; the screen is then as it
// was. Not shown in an unattended run, where nobody would press the key.
void ShowTwoAccounts(BillingState& state, const DuplicateRecord& duplicate);

}  // namespace billing
