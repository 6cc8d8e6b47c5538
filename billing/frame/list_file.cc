/*
 * Keeps a text file's lines in state.shared_list from index 1, with any lines beyond the list's
 * capacity held in ListFile::unlisted. Every save writes the whole file, listed entries first and
 * then the unlisted lines. RunListFileEditor joins PickFromList with a caller's edit callback and
 * with deletion, saving after each change.
 */
#include "billing/frame/list_file.h"

#include "billing/frame/pick_list.h"
#include "billing/frame/title_screen.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_limits.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

// Slot 0 of shared_list is never used, so one slot fewer than its size holds entries; the test
// shows 300.
constexpr int kListCapacity = kSharedListSize - 1;

}  // namespace

ListFile LoadListFile(BillingState& state, std::string dos_name) {
  ListFile file;
  file.dos_name = std::move(dos_name);
  std::vector<std::string> lines = platform::ReadSmallTextLines(file.dos_name);
  for (std::string& line : lines) {
    // Once the list is full, each further line goes to unlisted, in file order.
    if (file.count < kListCapacity) {
      state.shared_list[static_cast<size_t>(++file.count)] = std::move(line);
    } else {
      file.unlisted.push_back(std::move(line));
    }
  }
  return file;
}

void SaveListFile(const BillingState& state, const ListFile& file) {
  // Entries 1 to count come first, so an entry added after a removal is written before the
  // unlisted lines.
  std::vector<std::string> lines(state.shared_list.begin() + 1,
                                 state.shared_list.begin() + 1 + file.count);
  lines.insert(lines.end(), file.unlisted.begin(), file.unlisted.end());
  platform::ReplaceFile(file.dos_name, platform::JoinCrLfLines(lines));
}

bool AddListEntry(BillingState& state, ListFile& file, std::string_view line) {
  if (file.count >= kListCapacity) return false;
  state.shared_list[static_cast<size_t>(++file.count)] = std::string(line);
  return true;
}

void RemoveListEntry(BillingState& state, ListFile& file, int item) {
  if (item < 1 || item > file.count) return;
  // Later entries move up one slot, and the old last slot is emptied so no copy is left beyond
  // count.
  for (int i = item; i < file.count; ++i) {
    state.shared_list[static_cast<size_t>(i)] =
        std::move(state.shared_list[static_cast<size_t>(i + 1)]);
  }
  state.shared_list[static_cast<size_t>(file.count)].clear();
  --file.count;
}

void StoreListEntry(BillingState& state, ListFile& file, int item, std::string_view line,
                    std::string_view status) {
  // Item 1 is the header, so storing there adds a new entry; when the list is full, nothing is
  // shown or written.
  if (item == 1) {
    if (!AddListEntry(state, file, line)) return;
  } else {
    state.shared_list[static_cast<size_t>(item)] = std::string(line);
  }
  ShowStatusLine(state, status);
  SaveListFile(state, file);
}

void RunListFileEditor(BillingState& state, const std::string& dos_name,
                       const ListEditorLayout& layout,
                       const std::function<void(BillingState&, ListFile&, int)>& edit_entry) {
  ListFile file = LoadListFile(state, dos_name);
  // The header line exists only in memory until the first stored entry causes a save.
  if (file.count == 0 && !layout.empty_list_entry.empty()) {
    AddListEntry(state, file, layout.empty_list_entry);
  }
  for (;;) {
    ShowStatusLine(state, layout.status);
    int item =
        PickFromList(state, "D", layout.top_row, file.count, layout.column, layout.width, 4, 1);
    if (state.last_key == "ESC") return;
    if (state.last_key == "ENTER") {
      edit_entry(state, file, item);
    } else if (state.last_key == "D" && item > 1 && item <= file.count) {
      RemoveListEntry(state, file, item);
      SaveListFile(state, file);
    }
  }
}

}  // namespace billing
