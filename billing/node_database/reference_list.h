// The node entry screen's changes to a net's reference list N<NetKey>.REF, one 71-character line
// per indexed record: a line appended for a node added by hand, lines taken out for a deleted one.
// Meant for other features: the node entry screen keeps the list in step with its changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"
#include "common/records/node_record.h"
#include "common/values/node_address.h"

namespace billing {

// Address text cut or blank-padded to 20, SysopName (25), a blank, SystemName (25).
std::string ReferenceListLine(const common::NodeRecord& record);

// The lines of the net's reference list; none when the file is missing.
std::vector<std::string> ReadReferenceList(const BillingState& state, const common::ZoneNet& net);

// Appends the record's line with one write, creating the file.
void AppendReferenceLine(const BillingState& state, const common::ZoneNet& net,
                         const common::NodeRecord& record);

// Rewrites the list without the lines whose address column (the first 20 characters, trailing
// blanks removed) is address_text: written whole beside it and renamed over it, so that a crash
// leaves the old list or the new one. A missing list counts as empty.
void RemoveReferenceLines(const BillingState& state, const common::ZoneNet& net,
                          std::string_view address_text);

}  // namespace billing
