// The report list TALLREP.DAT: 13 slots of the 48-byte ReportEntry, a menu name and the name of
// the report program it runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace billing {

inline constexpr char kReportListFileName[] = "TALLREP.DAT";
inline constexpr int64_t kReportEntrySize = 48;
inline constexpr int kReportSlotCount = 13;
inline constexpr size_t kMenuNameWidth = 40;
inline constexpr size_t kProgramNameWidth = 8;

// Both fields as stored: fixed width, blank-padded.
struct ReportEntry {
  std::string menu_name = std::string(kMenuNameWidth, ' ');
  std::string program_name = std::string(kProgramNameWidth, ' ');
  bool operator==(const ReportEntry&) const = default;
};

ReportEntry DecodeReportEntry(std::span<const uint8_t> bytes);
void EncodeReportEntry(const ReportEntry& entry, std::span<uint8_t> bytes);
// An entry of the two names, cut or padded to their fields.
ReportEntry MakeReportEntry(std::string_view menu_name, std::string_view program_name);

// A program name is run, used as a file name and copied into the schedule file that the
// companion processor acts on: 1 to 8 letters, digits, "-" or "_", nothing else.
bool IsValidProgramName(std::string_view name);
inline constexpr char kProgramNameRule[] =
    "A program name is 1 to 8 letters, digits, '-' or '_' (no path, no .EXE)";

// The list as the screen shows it: the trimmed menu name of every slot (empty for an empty slot
// or one past the end of the file) and how many are not empty.
struct ReportList {
  std::array<std::string, kReportSlotCount> menu_names;
  int entry_count = 0;
  bool SlotUsed(int slot) const { return !menu_names[static_cast<size_t>(slot - 1)].empty(); }
};

ReportList ReadReportList(const std::string& data_dir);
// The entry of slot (1 to 13); nothing when the slot lies past the end of the file.
std::optional<ReportEntry> ReadReportEntry(const std::string& data_dir, int slot);
// Writes entry into the first empty slot and returns it; 0, with nothing written, when all 13
// slots are used. A list with gaps (written by another tool) so never loses an entry.
int AddReportEntry(const std::string& data_dir, const ReportEntry& entry);
// Removes slot: the later slots move up one and slot 13 becomes empty. The file is rewritten
// whole (13 records, then any bytes after them as they were) by write-then-rename.
void DeleteReportEntry(const std::string& data_dir, int slot);

}  // namespace billing
