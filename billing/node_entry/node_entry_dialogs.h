// The node list (F2) and the delete question (F3) of the node entry screen.
#pragma once

#include "billing/node_entry/node_form.h"

namespace billing {

// Stores the node shown, lists the net's reference list and looks up the node picked with ENTER.
// A store refused for a field ends the list before it is shown.
void ShowNodeList(NodeEntryScreen& screen);

// Asks whether to delete the node shown; on "Y" stores it as deleted and takes its lines out of
// the reference list. Returns false when the store was refused for a field: the form then goes on
// at that field instead of starting over.
bool DeleteNode(NodeEntryScreen& screen);

}  // namespace billing
