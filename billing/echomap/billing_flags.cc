/*
 * Runs the dialog for force billing and statement reissue. It asks for an address in the current
 * net, looks the node up, shows its sysop and waits for Y, N or ESC. For a statement it also asks
 * for the first day to report. A yes re-reads the record, sets force_billing or
 * statement_requested (with statement_from_day) to -1 and writes it back. Each answer ends with a
 * done line, and the dialog loops for the next address until an empty one is given.
 */
#include "billing/echomap/billing_flags.h"

#include <optional>

#include "billing/frame/field_editor.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/node_database/node_database_writer.h"
#include "common/box_drawing.h"
#include "common/records/node_index.h"
#include "common/typed_address.h"
#include "common/typed_date.h"
#include "common/values/day_number_date.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr FieldColours kEntryColours{0, 7, 15, 1};
// Row 24 carries the error messages; ClearMessageRow blanks all 80 of its columns in colour 7 on
// 1.
constexpr int kMessageRow = 24;

void ClearMessageRow(BillingState& state) {
  state.screen.Color(7, 1);
  state.screen.Locate(kMessageRow, 1);
  state.screen.Print(std::string(80, ' '));
}

// On the row cleared first: a shorter message leaves nothing of a longer one behind.
void ShowMessage(BillingState& state, std::string_view message) {
  ClearMessageRow(state);
  state.screen.Color(15, 1);
  state.screen.Locate(kMessageRow, 28);
  state.screen.Print(message);
}

// The statement's first day as the prompt asks for it, mm-dd-yy: the two-digit year the day
// number keeps.
std::string TypedDateText(float day) {
  const std::string date = common::DayNumberToDate(static_cast<int64_t>(day));
  // Keeps the first six characters and the last two, so a text such as 03-01-1993 becomes
  // 03-01-93.
  return date.substr(0, 6) + date.substr(date.size() - 2);
}

std::string ReadYesNoEscape(BillingState& state) {
  for (;;) {
    // Upper-cased, so a lower-case y counts. Any other key is read and ignored.
    std::string key = common::UpperCase(GetKeyName(state));
    if (key == "Y" || key == "N" || key == "ESC") return key;
  }
}

// The statement's first day, or nothing when the operator left the date without ENTER. A text
// that is no date gets a message and the prompt again.
std::optional<float> AskStatementDay(BillingState& state) {
  platform::Screen& screen = state.screen;
  for (;;) {
    screen.Color(11, 1);
    screen.Locate(16, 15);
    screen.Print("Send activity from what date on? ");
    ShowStatusLine(state,
                   "Enter the date (MM-DD-YY) after which transactions should be reported to node");
    std::string text;
    // The field is eight wide, room for mm-dd-yy. ESC, or any other key ending the edit that is
    // not ENTER, abandons the statement.
    EditField(state, text, 16, 48, 8, true, kEntryColours);
    if (state.last_key != "ENTER") return std::nullopt;
    // A text that reads as a date ends the prompt. Otherwise the message stays on row 24 and the
    // prompt comes back, as happens with a one-digit year or a month of 13.
    if (std::optional<float> day = common::ReadTypedDate(text)) return day;
    ShowMessage(state, "That is not a date (MM-DD-YY)!");
  }
}

}  // namespace

void ForceNodeBilling(BillingState& state, int mode) {
  platform::Screen& screen = state.screen;
  // Any mode other than kReissueStatementMode (-1) runs as force billing.
  const bool statement = mode == kReissueStatementMode;
  ClearWithTitleHeader(state);
  for (;;) {
    // The box and the prompt are redrawn on each pass, so the field comes up empty for the next
    // address.
    common::DrawBox(screen, 10, 10, 17, 70, 15, 1);
    screen.Color(11);
    if (statement) {
      screen.Locate(11, 29);
      screen.Print("REISSUE NODE STATEMENT");
      ShowStatusLine(state, "Enter the network address of the node requesting a statement");
    } else {
      screen.Locate(11, 31);
      screen.Print("FORCE NODE BILLING");
      ShowStatusLine(state, "Enter the network address of the node to bill now");
    }
    screen.Color(11, 1);
    screen.Locate(13, 15);
    screen.Print("Node Number: ");
    std::string text;
    EditField(state, text, 13, 28, 15, true, kEntryColours);
    // An empty address is the only way out of the loop.
    if (text.empty()) return;

    // A bare node number is read within the current net, so 201 in net 2:250 names 2:250/201.0.
    std::optional<common::NodeAddress> address = common::ReadTypedAddress(text, state.current_net);
    bool found = false;
    if (address) {
      state.node_work_record.address = *address;
      found =
          common::FindNodeRecord(state.data_dir, state.node_work_record, state.node_compare_record);
    }
    // An address that does not parse, or that names no live record, gets one of two messages: the
    // database-limit one when the text names a node number the database cannot hold, otherwise
    // "not active".
    if (!found) {
      ShowMessage(state, common::NamesNodeBeyondDatabase(text, state.current_net)
                             ? common::kNodeBeyondDatabaseMessage
                             : "That node is not active!");
      continue;
    }

    ClearMessageRow(state);
    ShowStatusLine(state, statement
                              ? "Do you wish to issue a statement to this person at this address?"
                              : "Do you wish to bill the member at this address now?");
    state.node_work_record = state.node_compare_record;
    screen.Color(15, 1);
    screen.Locate(14, 15);
    // Thirteen spaces put the sysop name at column 28, under the typed address.
    screen.Print(std::string(13, ' ') + common::TrimText(state.node_work_record.sysop_name));
    screen.Color(11);
    screen.Locate(15, 15);
    screen.Print(statement ? "Issue statement to this member? "
                           : "Force billing for this member?  ");
    const std::string node = common::FormatAddress(state.node_work_record.address);
    const std::string not_done = statement ? "No statement requested for node " + node
                                           : "Node " + node + " not flagged for billing";
    // N and ESC leave the file as it was and only report what was not done.
    if (ReadYesNoEscape(state) != "Y") {
      ShowDoneLine(state, not_done);
      continue;
    }

    std::optional<float> from_day;
    if (statement) {
      from_day = AskStatementDay(state);
      // Clears any bad-date message left by AskStatementDay.
      ClearMessageRow(state);
      if (!from_day) {
        ShowDoneLine(state, not_done);
        continue;
      }
    }
    // The flag goes onto the record as stored now: history the companion processor added since
    // the lookup stays.
    if (!common::FindNodeRecord(state.data_dir, state.node_work_record,
                                state.node_compare_record)) {
      ShowMessage(state, "That node is not active!");
      continue;
    }
    state.node_work_record = state.node_compare_record;
    if (statement) {
      state.node_work_record.statement_requested = -1;
      state.node_work_record.statement_from_day = static_cast<double>(*from_day);
    } else {
      state.node_work_record.force_billing = -1;
    }
    WriteNodeRecord(state, WriteMode::kAddOrReplace);
    // The done line replaces the question, so the operator sees what was stored before the box
    // empties.
    ShowDoneLine(state, statement ? "Statement from " + TypedDateText(*from_day) +
                                        " requested for node " + node
                                  : "Node " + node + " flagged to be billed now");
  }
}

}  // namespace billing
