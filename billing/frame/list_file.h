// A text file of the data directory edited as a list in SharedList: its first line is entry 1.
// Files are rewritten whole by write-then-rename, so a failed write never leaves them empty.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"

namespace billing {

struct ListFile {
  std::string dos_name;
  int count = 0;  // SharedList entries 1 to count hold the file's lines
  // Lines past the list's 300 entries: never shown, written back after the list unchanged.
  std::vector<std::string> unlisted;
};

// Reads every line of dos_name into SharedList. A missing file is a failure (code 53).
ListFile LoadListFile(BillingState& state, std::string dos_name);
// Rewrites the file with entries 1 to count (and the unlisted lines), each ended by CR LF.
void SaveListFile(const BillingState& state, const ListFile& file);
// Appends line as entry count + 1; false, with nothing changed, when the list is full.
bool AddListEntry(BillingState& state, ListFile& file, std::string_view line);
// Stores line as the chosen entry: item 1 (the header, "<< New ... >>") adds it at the end,
// any other item replaces that entry. Then the file is rewritten, with `status` shown first.
// Nothing is written when the list is full.
void StoreListEntry(BillingState& state, ListFile& file, int item, std::string_view line,
                    std::string_view status);
// Removes entry `item`; the later entries move up.
void RemoveListEntry(BillingState& state, ListFile& file, int item);

// Where an editor shows its list, and what its status line says.
struct ListEditorLayout {
  std::string_view status;
  int top_row;
  int column;
  int width;
  // Entry 1 of a list whose file holds no line yet (it is written with the first entry).
  std::string_view empty_list_entry = {};
};

// The loop of a list-file editor: the list is picked from until ESC; ENTER hands the chosen
// entry to edit_entry, "D" deletes it (never the header line, entry 1) and rewrites the file.
// An empty file shows layout.empty_list_entry as its header line.
void RunListFileEditor(BillingState& state, const std::string& dos_name,
                       const ListEditorLayout& layout,
                       const std::function<void(BillingState&, ListFile&, int)>& edit_entry);

}  // namespace billing
