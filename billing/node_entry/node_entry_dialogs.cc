/*
 * Runs two dialogs over the node form, each first copying screen page 0 to a spare page and
 * copying it back at the end, so the form shows again as it was. ShowNodeList stores the node
 * shown, and stops if that store is refused. It then reads the current net's reference list and
 * lets the operator move a bar over it; ENTER writes the picked address into the address field,
 * and the address field is then looked up. DeleteNode waits for Y, N or ESC. On Y it stores the
 * node as deleted and takes its lines out of the reference list only when that store really wrote.
 * Both clear last_key so the caller's key dispatch does not act on the same key again.
 */
#include "billing/node_entry/node_entry_dialogs.h"

#include "billing/frame/keyboard.h"
#include "billing/frame/pick_list.h"
#include "billing/frame/title_screen.h"
#include "billing/node_database/reference_list.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

// Spare screen page that holds the form while a dialog covers page 0; a second SaveScreen before
// RestoreScreen would overwrite it.
constexpr int kSavedScreenPage = 1;

std::string Separator(int length) { return common::BoxDivider(length); }

void SaveScreen(BillingState& state) { state.screen.CopyPage(0, kSavedScreenPage); }
void RestoreScreen(BillingState& state) { state.screen.CopyPage(kSavedScreenPage, 0); }

}  // namespace

void ShowNodeList(NodeEntryScreen& screen) {
  BillingState& state = screen.state;
  platform::Screen& s = state.screen;
  const common::NodeAddress shown = state.node_work_record.address;
  const bool node_shown = screen.node_shown;
  // A refused store leaves the form at the field to mend, so the list is never drawn and the
  // screen needs no restore.
  if (SaveNodeForm(screen) == SaveResult::kRefused) {
    state.last_key.clear();
    return;
  }
  SaveScreen(state);
  s.Color(7, 1);
  s.Locate(24, 10);
  s.Print(std::string(65, ' '));
  common::DrawBox(s, 7, 5, 18, 75, 15, 1);
  s.Locate(8, 30);
  s.Print("SELECT FROM NODE LIST");
  s.Locate(9, 5);
  s.Print(Separator(69));

  ShowStatusLine(state, "Reading Node Data...");
  const std::vector<std::string> lines = ReadReferenceList(state, state.current_net);
  // One-based line number where the bar starts; it stays on the first line when no node is shown,
  // the node number is 0 or no line matches.
  int start = 1;
  if (node_shown && shown.node != 0) {
    // The line of the node shown by its whole address column: "/5.1" alone would also find
    // 2:250/5.12, or a node of another zone or net.
    const std::string wanted = common::FormatAddress(shown);
    // The whole list is scanned and the last matching line wins. With lines "2:250/3.0",
    // "2:250/5.1" and a shown 2:250/5.1, start ends as 2.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (common::TrimText(lines[i].substr(0, 20)) == wanted) start = static_cast<int>(i + 1);
    }
  }
  ShowStatusLine(state, "Move highlight bar and select with ENTER, PAGEUP/PAGEDOWN scrolls pages");
  // The returned one-based line number is why the pick is read at chosen - 1.
  const int chosen = PickFromList(state, lines, "", 10, 7, 67, 7, start);
  // Only ENTER takes the pick; any other key that ends the list leaves the address field as it
  // was.
  if (state.last_key == "ENTER") {
    common::SetFieldValue(state.page_buffer, kAddressField,
                          common::TrimText(lines[static_cast<size_t>(chosen - 1)].substr(0, 20)));
  }
  RestoreScreen(state);
  // Runs after the restore, so whatever the lookup draws lands on the restored form rather than
  // being covered by it.
  LookUpNodeAddress(screen);
  state.last_key.clear();
}

bool DeleteNode(NodeEntryScreen& screen) {
  BillingState& state = screen.state;
  platform::Screen& s = state.screen;
  const common::NodeAddress address = state.node_work_record.address;
  SaveScreen(state);
  common::DrawBox(s, 8, 18, 16, 62, 15, 1);
  s.Color(28);
  s.Locate(9, 34);
  s.Print("DELETE NODE");
  s.Color(15);
  s.Locate(10, 18);
  s.Print(Separator(43));
  // Built from the four numbers as zone:net/node.point, for example "2:250/5.1". The same text
  // serves as the question shown and as the text RemoveReferenceLines matches.
  const std::string address_text =
      common::NumberText(address.zone) + ":" + common::NumberText(address.net) + "/" +
      common::NumberText(address.node) + "." + common::NumberText(address.point);
  const std::string question = "Delete node " + address_text;
  s.Locate(12, CentredColumn(question.size()));
  s.Print(question);
  s.Locate(14, 30);
  s.Print("Are you sure (y/n)?");
  ShowStatusLine(state, "Hit 'Y' if want to DELETE this node--otherwise hit 'N' or 'ESC' to abort");
  std::string key;
  // Waits until one of three answers arrives; upper-casing lets "y" and "n" count, and every other
  // key is ignored.
  do {
    key = common::UpperCase(GetKeyName(state));
  } while (key != "Y" && key != "N" && key != "ESC");

  bool starts_over = true;
  if (key == "Y") {
    ShowStatusLine(state, "Removing records -- one moment...");
    // Blanks the question and prompt rows in the box colours before the progress message is
    // written over them.
    s.Color(15, 1);
    s.Locate(12, 19);
    s.Print(std::string(40, ' '));
    s.Locate(14, 30);
    s.Print(std::string(25, ' '));
    s.Locate(13, 26);
    s.Print("Deleting node, one moment...");
    const SaveResult result = SaveNodeForm(screen, /*delete_node=*/true);
    // Only a store that really wrote removes the lines. A non-refused result other than kStored,
    // such as a form with no sysop, keeps the node's line.
    if (result == SaveResult::kStored) {
      RemoveReferenceLines(state, address.zone_net(), address_text);
    }
    // Stays true for N, ESC and any non-refused store; only a refusal keeps the form where it is.
    starts_over = result != SaveResult::kRefused;
  }
  state.last_key.clear();
  RestoreScreen(state);
  if (!starts_over) CheckNodeForm(screen);  // its message again, over the restored screen
  return starts_over;
}

}  // namespace billing
