/*
 * Edits a net's echo exclude list. EditEchoExcludeList saves the screen to page 2, draws the box
 * and creates the file if it is absent. It then hands RunListFileEditor the layout and
 * EditExcludedEcho as the action for ENTER. The lines live in state.shared_list, indexed by entry
 * number, with entry 1 as the create entry; EditExcludedEcho changes them and saves the whole
 * file.
 */
#include "billing/settings/options/echo_exclude_list.h"

#include "billing/frame/field_editor.h"
#include "billing/frame/list_file.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/options/options_screen.h"
#include "common/box_drawing.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"

namespace billing {

namespace {

// The screen under the exclude list and under its prompt.
constexpr int kListPage = 2;
constexpr FieldColours kPromptColours{0, 7, 15, 1};
constexpr int kListCapacity = kSharedListSize - 1;

void DrawListBox(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.Color(7, 1);
  for (int row : {23, 24}) {
    screen.Locate(row, 1);
    screen.Print(std::string(80, ' '));
  }
  common::DrawBox(screen, 6, 20, 18, 60, 15, 1);
  screen.Locate(7, 27);
  screen.Print("EXCLUDE ECHOS FROM BILLING");
  DrawDivider(screen, 8, 20, 39);
}

// ENTER on entry `item`: on the create entry a new tag is added, on any other entry its tag is
// replaced. The file is written whatever key ended the prompt.
void EditExcludedEcho(BillingState& state, ListFile& file, int item) {
  platform::Screen& screen = state.screen;
  // The list screen is saved before the prompt box is drawn over it and restored at the end, which
  // removes the prompt.
  screen.CopyPage(0, kListPage);
  common::DrawBox(screen, 20, 20, 23, 60, 15, 1);
  screen.Locate(21, 22);
  screen.Print("Enter echo to exclude from billing");
  std::string tag =
      item == 1 ? std::string() : common::TrimText(state.shared_list[static_cast<size_t>(item)]);
  ShowStatusLine(state,
                 "Enter the name of the echo that you do not want considered for echo billing");
  EditField(state, tag, 22, 22, 37, true, kPromptColours);
  if (state.last_key == "ENTER") {
    if (item != 1) {
      state.shared_list[static_cast<size_t>(item)] = common::UpperCase(tag);
    } else if (!AddListEntry(state, file, common::UpperCase(tag))) {
      ShowSettingsMessage(state, "The exclude list is full: its " + std::to_string(kListCapacity) +
                                     " lines take no more echoes");
    }
  }
  // Clearing the key keeps the ESC or ENTER that ended the prompt from acting again on the list.
  state.last_key.clear();
  SaveListFile(state, file);
  screen.CopyPage(kListPage, 0);
}

}  // namespace

std::string EchoExcludeFileName(const std::string& data_dir, const common::ZoneNet& net) {
  return data_dir + "N" + common::NetFileKey(net) + ".ESK";
}

void EditEchoExcludeList(BillingState& state) {
  state.screen.CopyPage(0, kListPage);
  DrawListBox(state);
  const std::string file_name = EchoExcludeFileName(state.data_dir, state.current_net);
  // An absent file is created empty so the list editor has a file to open.
  if (!platform::FileExists(file_name)) platform::ReplaceFile(file_name, "");
  ListEditorLayout layout{"Move highlight bar, 'D' to Delete Entry, 'ENTER' to edit/create entry",
                          9, 22, 37, kEchoExcludeCreateEntry};
  RunListFileEditor(state, file_name, layout, EditExcludedEcho);
  state.last_key.clear();
}

}  // namespace billing
