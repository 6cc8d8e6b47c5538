// Meant for other features: the account history of a node record. Every writer of history
// entries (payments, deposit corrections, the balance change) pushes through PushHistoryEntry,
// and every screen that shows an entry describes its reference code through
// DescribeHistoryReference.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/records/node_record.h"

namespace billing {

// The reference of a balance change: "ADJU" alone, or "ADJU!" + the number of the adjustment note
// that explains it.
inline constexpr std::string_view kAdjustmentReference = "ADJU";
std::string AdjustmentReference(int64_t note_number);

// Drops entry 1 (the oldest), moves entries 2 to 100 one place down and fills entry 100 with the
// date of date_text (mm-dd-yyyy: month, day, the last two digits as the year), the reference
// blank-padded (or cut) to 12 characters, the amount and entry type 13. The caller stores the
// record.
void PushHistoryEntry(common::NodeRecord& record, std::string_view reference, float amount,
                      std::string_view date_text);

// Reads adjustment note number n (from 1) of the net's note file: its text as stored, or nothing
// when the file has no such note.
using AdjustmentNoteReader = std::function<std::optional<std::string>(int64_t note_number)>;

// What a reference code means to the operator. The rules are tested in order and the last that
// matches wins: any reference is a check number; "RB" a returned check; "D" a redeposited
// check; "ALT" and "FOR" echo credits and charges of node config_net/rest; "BFWD", "CASH",
// "ECHO"; "ADJU" an adjustment (with "!n" the note n, trimmed); "RCSC" a returned-check charge.
// The reference is trimmed first.
std::string DescribeHistoryReference(std::string_view reference, int16_t config_net,
                                     const AdjustmentNoteReader& read_note);

// Widths of the parts of a history line.
inline constexpr size_t kHistoryDescriptionWidth = 47;
inline constexpr size_t kHistoryMoneyWidth = 9;

// One row of the account window: MM/DD/YY, a blank, the description padded or cut to 47
// characters, and the amount as money text right-aligned in 9. A money text wider than 9 is
// shown whole and the description gives up the columns it needs.
std::string HistoryLineText(const common::HistoryEntry& entry, std::string_view description);

}  // namespace billing
