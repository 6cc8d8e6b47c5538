// The node form of the node entry screen, page 1 of the menu file: filled from a node record or
// with the defaults of a new node, stored back into the record as it stands on disk, and the
// lookup of the address typed into its first field. The node entry screen and its account window
// work through these.
#pragma once

#include <string>

#include "billing/frame/billing_state.h"
#include "common/records/menu_page.h"

namespace billing {

inline constexpr int kNodeFormPage = 1;

// The fields of the node form by number.
enum NodeFormField : int {
  kAddressField = 1,
  kSysopNameField = 2,
  kContactField1 = 3,
  kContactField2 = 4,
  kContactField3 = 5,
  kContactField4 = 6,
  kContactField5 = 7,
  kContactField6 = 8,
  kBillingStatusField = 9,
  kSystemStateField = 10,
  kPeriodicChargeField = 11,
  kBillingPeriodField = 12,
  kBillingDayField = 13,
  kContactAddressField = 14,
  kAlternateAddressField = 15,
  kSystemNameField = 16,
  kMembershipField = 17,
  kEchoFeedAddressField = 19,
  kCostBasisField = 20,
  kFixedFeeFlagField = 21,
};

// The screen's working values while it is open.
struct NodeEntryScreen {
  explicit NodeEntryScreen(BillingState& billing_state) : state(billing_state) {}

  BillingState& state;
  // Field 1's text for the node the form shows: a newly typed address is compared with it.
  std::string previous_address;
  // Set by the first lookup of this visit, cleared when the form starts over: until then the
  // form shows no node, and nothing is stored, shown in the account window or deleted.
  bool node_shown = false;
  // Page 1 as read from the menu file: a choice that a record or the net's defaults cannot give
  // keeps the page's own.
  common::MenuPage page_as_read;
};

// Reads page 1 and puts the new-node defaults of the ConfigBuffer into it; the form then shows
// no node.
void StartNodeForm(NodeEntryScreen& screen);

// The form with its separator and the F-key legend.
void DrawNodeForm(NodeEntryScreen& screen);

// Writes a message on row 24, under the form, where it stays until ClearNodeFormMessage: the
// status line is the help text of the field being edited.
void ShowNodeFormMessage(NodeEntryScreen& screen, std::string_view text);
void ClearNodeFormMessage(NodeEntryScreen& screen);

// Looks up the address in field 1 when it differs from the node shown: stores the node shown
// first, then loads the stored record or starts a new node, switches CurrentNet to its net and
// loads its ConfigBuffer. A text that is no node address is refused with a message, and field 1
// gets the shown node's text back. Returns false when the lookup did not happen because the text
// was refused or the store of the node shown was (CurrentField then names the field to mend).
bool LookUpNodeAddress(NodeEntryScreen& screen);

enum class SaveResult {
  kStored,          // WriteNodeRecord stored the record
  kNothingToStore,  // no node shown, or the sysop name is empty
  kRefused,         // a field holds what the record cannot take: nothing was written
};

// The field a save would refuse, naming it in a message; 0 when none. Fields 14, 15 and 19 take
// an address or nothing.
int CheckNodeForm(NodeEntryScreen& screen);

// Stores the form: reads the record again as it stands on disk now (a new node: the work record),
// puts every field of the form into it, sets DeletedFlag -1 when delete_node, and writes it when
// the sysop name is not empty. A node added to the file gets its reference list line. The stored
// record is left in NodeWorkRecord. A refused field leaves CurrentField on it with a message and
// writes nothing. The balance is not a field of the form: it changes only by money steps.
SaveResult SaveNodeForm(NodeEntryScreen& screen, bool delete_node = false);

}  // namespace billing
