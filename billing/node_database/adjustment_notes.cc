/*
 * Plans the adding of a net's adjustment note to a posting, and reads a note back by number from
 * the net's note file, each note one fixed-size record.
 */
#include "billing/node_database/adjustment_notes.h"

#include <array>

#include "billing/posting/node_posting.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"
#include "platform/files/record_file.h"

namespace billing {

std::string AdjustmentNoteFileName(const common::ZoneNet& net) {
  return common::NetFileKey(net) + ".TNX";
}

int64_t PlanAdjustmentNote(Posting& posting, const BillingState& state, const common::ZoneNet& net,
                           std::string_view text) {
  const std::string name = AdjustmentNoteFileName(net);
  const int64_t offset = AppendOffset(state.data_dir, name, kAdjustmentNoteSize);
  // The note is only planned here; nothing reaches the file until the posting is carried out along
  // with the money step.
  posting.Write(name, offset, common::FixedText(text, kAdjustmentNoteSize));
  // Example: offset 160, after two whole notes, gives 160 / 80 + 1 = 3.
  return offset / kAdjustmentNoteSize + 1;
}

std::optional<std::string> ReadAdjustmentNote(const BillingState& state, const common::ZoneNet& net,
                                              int64_t note_number) {
  const std::string name = state.DataFile(AdjustmentNoteFileName(net));
  // A number below 1 or a missing file gives nothing before any open, so reading never creates the
  // note file.
  if (note_number < 1 || !platform::FileExists(name)) return std::nullopt;
  platform::RecordFile file(name, kAdjustmentNoteSize, platform::RecordFile::Mode::kReadOnly);
  std::array<uint8_t, kAdjustmentNoteSize> record{};
  // A failed read, such as a note past the file's end, gives nothing.
  if (!file.ReadRecord(note_number, record)) return std::nullopt;
  // Returned as stored, untrimmed, blank padding included.
  return common::GetText(record, 0, kAdjustmentNoteSize);
}

}  // namespace billing
