/*
 * Tests for the report list file: the byte layout of one record, the program-name rule, lists with
 * gaps or a broken tail, filling and deleting slots, and a delete that meets a failure at any step
 * or goes through a symlink. Each test works in its own TempDir, whose prefix serves as the data
 * directory. Each checks the raw bytes of TALLREP.DAT alongside what ReadReportList and
 * ReadReportEntry report.
 */
#include "billing/report_list/report_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/records/record_bytes.h"
#include "testing/file_fault_sweep.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

using testing_support::TempDir;

// Builds the expected 48 bytes from FixedText alone, without EncodeReportEntry, so layout checks
// do not compare the encoder with itself.
std::string RecordBytes(std::string_view menu_name, std::string_view program_name) {
  std::string bytes = common::FixedText(menu_name, kMenuNameWidth);
  return bytes + common::FixedText(program_name, kProgramNameWidth);
}

TEST(ReportEntry, HoldsTheMenuNameThenTheProgramName) {
  std::array<uint8_t, kReportEntrySize> bytes{};
  EncodeReportEntry(MakeReportEntry("Financial status", "TMR-0001"), bytes);
  // Encoding puts the menu name before the program name, and decoding the same bytes gives back an
  // equal entry.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), RecordBytes("Financial status", "TMR-0001"));
  EXPECT_EQ(DecodeReportEntry(bytes), MakeReportEntry("Financial status", "TMR-0001"));
}

TEST(IsValidProgramName, TakesOneToEightLettersDigitsDashesAndUnderscores) {
  // "12345678" sits exactly at the width limit, and "tmr_3" shows that lower case is allowed.
  for (const char* name : {"TMR-0001", "tmr_3", "X", "12345678"}) {
    EXPECT_TRUE(IsValidProgramName(name)) << name;
  }
  // Shell metacharacters, path separators, a dot, a space, nine characters and a byte above 127
  // are each refused.
  for (const char* name : {"", "a;b", "../x", "TMR 1", "X.EXE", "123456789", ";touch y", "a/b",
                           "a\\b", "$(x)", "a|b", "\x80"}) {
    EXPECT_FALSE(IsValidProgramName(name)) << name;
  }
}

TEST(ReportList, AMissingFileIsAnEmptyListAndTheFirstAddOneRecord) {
  TempDir dir;
  ReportList list = ReadReportList(dir.prefix());
  EXPECT_EQ(list.entry_count, 0);
  // The first add on a missing file takes slot 1, and the file then holds exactly one record.
  EXPECT_EQ(AddReportEntry(dir.prefix(), MakeReportEntry("Status", "TMR-0001")), 1);
  EXPECT_EQ(dir.Read(kReportListFileName), RecordBytes("Status", "TMR-0001"));
  list = ReadReportList(dir.prefix());
  EXPECT_EQ(list.entry_count, 1);
  EXPECT_EQ(list.menu_names[0], "Status");
}

TEST(ReportList, DeletingSlotTwoOfThreeLeavesThirteenRecords) {
  TempDir dir;
  for (const char* name : {"One", "Two", "Three"}) {
    AddReportEntry(dir.prefix(), MakeReportEntry(name, name));
  }
  DeleteReportEntry(dir.prefix(), 2);
  const std::string bytes = dir.Read(kReportListFileName);
  // 624 = 13 * 48: a delete writes all 13 slots even when the list held only three records.
  ASSERT_EQ(bytes.size(), 624u);
  EXPECT_EQ(bytes.substr(0, 48), RecordBytes("One", "One"));
  EXPECT_EQ(bytes.substr(48, 48), RecordBytes("Three", "Three"));
  for (size_t slot = 3; slot <= 13; ++slot) {
    EXPECT_EQ(bytes.substr((slot - 1) * 48, 48), std::string(48, ' ')) << slot;
  }
  ReportList list = ReadReportList(dir.prefix());
  EXPECT_EQ(list.entry_count, 2);
  EXPECT_EQ(list.menu_names[1], "Three");
}

TEST(ReportList, NoFourteenthEntry) {
  TempDir dir;
  for (int i = 1; i <= 13; ++i) {
    // Slots are handed out 1 to 13 in order.
    EXPECT_EQ(AddReportEntry(dir.prefix(), MakeReportEntry("R" + std::to_string(i), "P")), i);
  }
  // 0 means the list is full, and the file stays at 13 records.
  EXPECT_EQ(AddReportEntry(dir.prefix(), MakeReportEntry("R14", "P")), 0);
  EXPECT_EQ(dir.Size(kReportListFileName), 13 * 48);
  EXPECT_EQ(ReadReportList(dir.prefix()).entry_count, 13);
}

TEST(ReportList, ListsWithGapsOrNeverWrittenNamesLoseNoEntry) {
  TempDir dir;
  // Slot 2 blank, slot 3 zero bytes (a never-written record), slot 4 used, then half a record.
  dir.Write(kReportListFileName, RecordBytes("One", "P1") + std::string(48, ' ') +
                                     std::string(48, '\0') + RecordBytes("Four", "P4") + "xx");
  // Two of the four whole records are in use, and the trailing "xx" is no slot at all.
  ReportList list = ReadReportList(dir.prefix());
  EXPECT_EQ(list.entry_count, 2);
  EXPECT_TRUE(list.SlotUsed(1));
  EXPECT_FALSE(list.SlotUsed(2));
  EXPECT_FALSE(list.SlotUsed(3));
  EXPECT_TRUE(list.SlotUsed(4));
  // The adds fill the gaps at slots 2 and 3 before going to slot 5, the first slot after Four.
  EXPECT_EQ(AddReportEntry(dir.prefix(), MakeReportEntry("Two", "P2")), 2);
  EXPECT_EQ(AddReportEntry(dir.prefix(), MakeReportEntry("Three", "P3")), 3);
  EXPECT_EQ(AddReportEntry(dir.prefix(), MakeReportEntry("Five", "P5")), 5);
  list = ReadReportList(dir.prefix());
  EXPECT_EQ(list.entry_count, 5);
  EXPECT_EQ(list.menu_names[3], "Four");
  EXPECT_EQ(list.menu_names[4], "Five");
}

TEST(DeleteReportEntry, AFailureOrCrashAtAnyStepLeavesTheOldListOrTheNew) {
  // Only two records are written, so the delete also has to pad the file out to 13.
  const std::string old_bytes = RecordBytes("One", "P1") + RecordBytes("Two", "P2");
  std::optional<TempDir> dir;
  auto setup = [&] {
    dir.emplace();
    dir->Write(kReportListFileName, old_bytes);
  };
  auto remove = [&] { DeleteReportEntry(dir->prefix(), 1); };
  setup();
  remove();
  // A clean run first captures the new bytes. For every run SweepFileFaults reports, the file must
  // then equal the old bytes or the new ones, and no temporary may be left.
  const std::string new_bytes = dir->Read(kReportListFileName);
  testing_support::SweepFileFaults(setup, remove, [&](const testing_support::FaultedRun&) {
    const std::string after = dir->Read(kReportListFileName);
    EXPECT_TRUE(after == old_bytes || after == new_bytes);
    EXPECT_EQ(dir->LeftTemporaries(), std::vector<std::string>{});
  });
}

// TALLREP.DAT a link to a file in another directory: the delete replaces that file and leaves
// everything else there alone, a file that looks like a temporary included.
TEST(DeleteReportEntry, ThroughALinkRemovesNothingButWhatItMade) {
  TempDir dir;
  TempDir outdir;
  outdir.Write("rep.dat", RecordBytes("One", "P1") + RecordBytes("Two", "P2"));
  outdir.Write("rep.dat.new~", "unrelated");
  std::filesystem::create_symlink(outdir.File("rep.dat"), dir.File(kReportListFileName));
  DeleteReportEntry(dir.prefix(), 1);
  // The link itself stays a link rather than becoming a regular file in the data directory.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File(kReportListFileName)));
  EXPECT_EQ(outdir.Read("rep.dat").substr(0, 48), RecordBytes("Two", "P2"));
  EXPECT_EQ(outdir.Read("rep.dat.new~"), "unrelated");
  // The unrelated look-alike file is the only one left in the other directory.
  EXPECT_EQ(outdir.LeftTemporaries(), std::vector<std::string>{"rep.dat.new~"});
}

TEST(ReadReportEntry, ASlotPastTheEndIsNoEntry) {
  TempDir dir;
  AddReportEntry(dir.prefix(), MakeReportEntry("One", "TMR-0001"));
  // A single add makes a one-record file, so slot 2 lies past its end.
  EXPECT_EQ(ReadReportEntry(dir.prefix(), 1), MakeReportEntry("One", "TMR-0001"));
  EXPECT_FALSE(ReadReportEntry(dir.prefix(), 2).has_value());
}

}  // namespace
}  // namespace billing
