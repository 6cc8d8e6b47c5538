/*
 * Reports a node address that stood twice in the node file with account data, naming the record
 * kept and the one deleted, each with its balance. LogTwoAccounts writes this to the activity log,
 * followed by a line asking for a check by hand. ShowTwoAccounts shows it in a box when someone is
 * at the screen: it saves page 0 to page 1 first, waits for a key, then copies the page back so
 * the compile box returns.
 */
#include "billing/compiler/two_accounts_notice.h"

#include <string>

#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "common/activity_log.h"
#include "common/box_drawing.h"
#include "common/numbers/money.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// The compile box stays on page 0 below the notice.
constexpr int kSavedScreenPage = 1;

std::string RecordText(int64_t record_number, float balance) {
  return "record " + std::to_string(record_number) + " balance " + common::FormatMoney(balance);
}

}  // namespace

void LogTwoAccounts(BillingState& state, common::ActivityLog& log,
                    const DuplicateRecord& duplicate) {
  const std::string address = common::FormatAddress(duplicate.address);
  log.WriteLine(common::LogStamp(*state.clock) + " > " + address +
                " stood twice with account data: kept " +
                RecordText(duplicate.kept, duplicate.kept_balance) + ", deleted " +
                RecordText(duplicate.dropped, duplicate.dropped_balance));
  log.WriteLine(std::string(common::kLogFollowUpIndent) + "Check by hand: " + address);
}

void ShowTwoAccounts(BillingState& state, const DuplicateRecord& duplicate) {
  // An unattended run returns before touching the screen, so it never blocks on a key.
  if (state.unattended()) return;
  platform::Screen& screen = state.screen;
  const std::string address = common::FormatAddress(duplicate.address);
  // Saved before the box is drawn, so the copy back restores the compile box underneath.
  screen.CopyPage(0, kSavedScreenPage);
  // Over the whole compile box (rows 10 to 18), in the red of a warning.
  common::DrawBox(screen, 8, 8, 18, 72, 15, 4);
  screen.PrintAt(9, 26, "TWO RECORDS WITH ACCOUNT DATA");
  screen.PrintAt(11, 10, address + " stood twice in the node file:");
  screen.PrintAt(12, 12, "kept:    " + RecordText(duplicate.kept, duplicate.kept_balance));
  screen.PrintAt(13, 12, "deleted: " + RecordText(duplicate.dropped, duplicate.dropped_balance));
  screen.PrintAt(15, 10, "The amounts were not merged: check the balance of");
  screen.PrintAt(16, 10, address + " by hand on the node screen.");
  ShowStatusLine(state, "Press any key to continue");
  GetKeyName(state);
  screen.CopyPage(kSavedScreenPage, 0);
}

}  // namespace billing
