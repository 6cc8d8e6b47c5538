/*
 * Reads and writes the report list as fixed 48-byte records. DecodeReportEntry and
 * EncodeReportEntry map one record's bytes to and from the two blank-padded names, and the file
 * routines build on them. ReadReportList reads each slot the file holds and trims its menu name,
 * so a blank slot counts as empty. AddReportEntry uses that list to find the first free slot and
 * writes one record there. DeleteReportEntry works on the raw bytes instead: it rebuilds all 13
 * records with the later slots shifted up, keeps any bytes past them, and replaces the file whole.
 * Each call opens the file anew, so nothing is held between calls.
 */
#include "billing/report_list/report_entry.h"

#include <vector>

#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_limits.h"
#include "platform/files/record_file.h"

namespace billing {

namespace {

// clang-format off
// ReportEntry, 48 bytes:
//   offset  0  width 40  MenuName     blank = empty slot
//   offset 40  width  8  ProgramName  without ".EXE"
// clang-format on
constexpr size_t kMenuNameOffset = 0;
// The program name follows the 40-byte menu name, so 40 + 8 gives the 48 bytes of
// kReportEntrySize.
constexpr size_t kProgramNameOffset = 40;

using EntryBytes = std::array<uint8_t, kReportEntrySize>;

// The name is joined by plain concatenation with no separator added, so data_dir has to end in its
// own separator; the tests pass dir.prefix() for this reason.
std::string ListFile(const std::string& data_dir) { return data_dir + kReportListFileName; }

// Only ASCII letters, digits, '-' and '_' pass. A byte above 127 falls outside every range whether
// char is signed or not, which is why the "\x80" case is refused.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

// Each field is taken at its fixed offset and width and keeps its padding; callers trim when they
// need the bare name.
ReportEntry DecodeReportEntry(std::span<const uint8_t> bytes) {
  ReportEntry entry;
  entry.menu_name = common::GetText(bytes, kMenuNameOffset, kMenuNameWidth);
  entry.program_name = common::GetText(bytes, kProgramNameOffset, kProgramNameWidth);
  return entry;
}

// Writes both fields at their offsets; bytes must be at least 48 long to hold the program name at
// offset 40.
void EncodeReportEntry(const ReportEntry& entry, std::span<uint8_t> bytes) {
  common::PutText(bytes, kMenuNameOffset, kMenuNameWidth, entry.menu_name);
  common::PutText(bytes, kProgramNameOffset, kProgramNameWidth, entry.program_name);
}

// Each name is cut or padded to its field width, so the result compares equal to what
// DecodeReportEntry returns for the same record.
ReportEntry MakeReportEntry(std::string_view menu_name, std::string_view program_name) {
  return {common::FixedText(menu_name, kMenuNameWidth),
          common::FixedText(program_name, kProgramNameWidth)};
}

// Length is checked before any character. "123456789" fails on its ninth character of length, and
// "X.EXE" fails on the '.'.
bool IsValidProgramName(std::string_view name) {
  if (name.empty() || name.size() > kProgramNameWidth) return false;
  for (char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

// Reading stops at the file's record count, so later slots keep empty names and are not counted. A
// missing file therefore gives an all-empty list with entry_count 0.
ReportList ReadReportList(const std::string& data_dir) {
  ReportList list;
  platform::RecordFile file(ListFile(data_dir), kReportEntrySize);
  EntryBytes bytes{};
  for (int slot = 1; slot <= kReportSlotCount; ++slot) {
    // A slot past the end of the file, or a trailing part of a record, is an empty slot.
    if (slot > file.RecordCount()) break;
    file.ReadRecord(slot, bytes);
    // Trimming turns an all-blank name into an empty one. The tests show that a record of zero
    // bytes also reads as an empty slot.
    std::string name = common::TrimText(DecodeReportEntry(bytes).menu_name);
    if (!name.empty()) ++list.entry_count;
    list.menu_names[static_cast<size_t>(slot - 1)] = std::move(name);
  }
  return list;
}

// A slot outside 1 to the file's record count returns nothing without reading. The entry comes
// back untrimmed, exactly as stored.
std::optional<ReportEntry> ReadReportEntry(const std::string& data_dir, int slot) {
  platform::RecordFile file(ListFile(data_dir), kReportEntrySize);
  if (slot < 1 || slot > file.RecordCount()) return std::nullopt;
  EntryBytes bytes{};
  file.ReadRecord(slot, bytes);
  return DecodeReportEntry(bytes);
}

// The whole list is read first, so a gap left inside the file is filled before any slot past its
// end.
int AddReportEntry(const std::string& data_dir, const ReportEntry& entry) {
  ReportList list = ReadReportList(data_dir);
  for (int slot = 1; slot <= kReportSlotCount; ++slot) {
    if (list.SlotUsed(slot)) continue;
    EntryBytes bytes{};
    EncodeReportEntry(entry, bytes);
    // The file is opened for writing only once a free slot is found, so a full list never reaches
    // the write.
    platform::RecordFile file(ListFile(data_dir), kReportEntrySize);
    file.WriteRecord(slot, bytes);
    return slot;
  }
  return 0;
}

// Worked case: deleting slot 2 of three. n = 1 copies record 1, n = 2 takes record 3, n = 3 takes
// record 4, which lies past the end and so is blank. Every slot after that is blank as well, and
// slot 13 is always blank.
void DeleteReportEntry(const std::string& data_dir, int slot) {
  const std::string name = ListFile(data_dir);
  // A missing file reads as no bytes, so every record comes out blank and the result is 13 blank
  // records.
  std::string old_bytes =
      platform::FileExists(name) ? platform::ReadSmallFile(name) : std::string();
  auto record = [&](int n) {
    // A record past the end of the file is an empty slot, written back as one.
    EntryBytes bytes{};
    EncodeReportEntry(ReportEntry{}, bytes);
    // Slot n starts at (n - 1) * 48; for example, slot 3 starts at byte 96. A record only partly
    // present, like a trailing fragment, fails the size check and is taken as blank.
    const size_t start = static_cast<size_t>(n - 1) * kReportEntrySize;
    if (start + kReportEntrySize <= old_bytes.size()) {
      for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(old_bytes[start + i]);
    }
    return bytes;
  };
  std::string new_bytes;
  for (int n = 1; n <= kReportSlotCount; ++n) {
    EntryBytes bytes{};
    // The default is the blank record, which stays for slot 13 and for every slot whose source
    // lies past the end.
    EncodeReportEntry(ReportEntry{}, bytes);
    if (n < slot) {
      bytes = record(n);
    } else if (n < kReportSlotCount) {
      bytes = record(n + 1);
    }
    new_bytes.append(bytes.begin(), bytes.end());
  }
  // The list itself is 13 * 48 = 624 bytes. Anything the old file held beyond that is appended
  // unchanged, so it survives the rewrite.
  const size_t kept = static_cast<size_t>(kReportSlotCount) * kReportEntrySize;
  if (old_bytes.size() > kept) new_bytes += old_bytes.substr(kept);
  // The fault-sweep test relies on ReplaceFile to leave either the old bytes or the new, and no
  // temporary, after a failure at any step.
  platform::ReplaceFile(name, new_bytes);
}

}  // namespace billing
