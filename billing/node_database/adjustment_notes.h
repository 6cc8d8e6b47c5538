// Meant for other features: a net's adjustment notes, <NetKey>.TNX (no "N" in front), 80-byte
// records numbered from 1 that explain balance changes. The history entry of a change with a note
// has the reference "ADJU!" + the note's number. Notes are only ever added.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "billing/frame/billing_state.h"
#include "billing/posting/posting_file.h"
#include "common/values/node_address.h"

namespace billing {

// The posting file's check knows it too: a money step writes only whole notes.
using common::kAdjustmentNoteSize;

std::string AdjustmentNoteFileName(const common::ZoneNet& net);

// Adds to posting the writing of text, blank-padded (or cut) to 80 characters, as the record
// after the file's whole length (length / 80 + 1); returns that record's number. A note is part
// of the money step it explains.
int64_t PlanAdjustmentNote(Posting& posting, const BillingState& state, const common::ZoneNet& net,
                           std::string_view text);

// Note number note_number as stored; nothing when the file is missing or the note lies past its
// end. Never creates the file.
std::optional<std::string> ReadAdjustmentNote(const BillingState& state, const common::ZoneNet& net,
                                              int64_t note_number);

}  // namespace billing
