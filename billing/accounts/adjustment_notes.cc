/*
 * Keeps free-text notes for each zone:net as fixed-size records in one file, named from the net's
 * file key with the extension ".TNX". Notes are numbered from 1. AppendAdjustmentNote returns the
 * number that ReadAdjustmentNote later takes to fetch the same note.
 */
#include "billing/accounts/adjustment_notes.h"

#include <array>

#include "common/record_bytes.h"
#include "common/value_routines.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"

namespace billing {

std::string AdjustmentNoteFileName(const common::ZoneNet& net) {
  return common::NetFileKey(net.zone, net.net) + ".TNX";
}

int64_t AppendAdjustmentNote(const BillingState& state, const common::ZoneNet& net,
                             std::string_view text) {
  platform::RecordFile file(state.DataFile(AdjustmentNoteFileName(net)), kAdjustmentNoteSize);
  // The new note's number is the count of whole records plus one. For example, a file of 3 records
  // of kAdjustmentNoteSize bytes gives note 4.
  const int64_t note_number = file.length_bytes() / kAdjustmentNoteSize + 1;
  std::array<uint8_t, kAdjustmentNoteSize> record{};
  common::PutText(record, 0, kAdjustmentNoteSize, text);
  file.WriteRecord(note_number, record);
  return note_number;
}

std::optional<std::string> ReadAdjustmentNote(const BillingState& state, const common::ZoneNet& net,
                                              int64_t note_number) {
  const std::string name = state.DataFile(AdjustmentNoteFileName(net));
  // A number below 1, or a net that has no notes file, yields nullopt before any file is opened.
  if (note_number < 1 || !platform::FileExists(name)) return std::nullopt;
  platform::RecordFile file(name, kAdjustmentNoteSize, platform::RecordFile::Mode::kReadOnly);
  std::array<uint8_t, kAdjustmentNoteSize> record{};
  // A number past the last record fails the read and also yields nullopt.
  if (!file.ReadRecord(note_number, record)) return std::nullopt;
  return common::GetText(record, 0, kAdjustmentNoteSize);
}

}  // namespace billing
