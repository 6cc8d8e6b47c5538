/*
 * Tests the schedule-file routines against real files in temporary directories. They cover the
 * exact bytes of an encoded entry, the file name for a net, which control files yield lines, and
 * how the kill routine keeps, drops or refuses entries. The kill tests also check that the
 * replacement leaves no temporaries, writes through none of the links planted at temporary names,
 * and under every injected file fault leaves either the old bytes or the new. The append test
 * counts file operations to show that an entry goes out in one write.
 */
#include "billing/report_list/schedule_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/files/failure.h"
#include "platform/files/file_faults.h"
#include "testing/file_fault_sweep.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

using testing_support::TempDir;

// Builds an entry in the struct's field order, with no control lines by default.
ScheduleEntry Entry(common::TypedAddress destination, std::string program, std::string days,
                    std::vector<std::string> control = {}) {
  return {destination, std::move(program), std::move(days), std::move(control)};
}

TEST(EncodeScheduleEntry, SevenLinesThenTheControlLines) {
  // Numbers come out with a blank on each side, the program and days as given, and a zero count
  // when there are no control lines.
  EXPECT_EQ(EncodeScheduleEntry(Entry({2, 251, 5, 0}, "TMR-0001", "1,15")),
            " 2 \r\n 251 \r\n 5 \r\n 0 \r\nTMR-0001\r\n1,15\r\n 0 \r\n");
  // An empty control line still takes a line of its own, and the count covers it.
  EXPECT_EQ(EncodeScheduleEntry(Entry({0, 0, 0, 0}, "X", "1", {"A B", ""})),
            " 0 \r\n 0 \r\n 0 \r\n 0 \r\nX\r\n1\r\n 2 \r\nA B\r\n\r\n");
}

TEST(ScheduleFileName, IsTheNetsKey) {
  EXPECT_EQ(ScheduleFileName("/d/", {2, 250}), "/d/N4F1A.TMS");
}

TEST(ReadReportControlFile, OnlyACompleteFileGivesItsLines) {
  // The table covers a missing file, a short file and counts that are not plain digits; lines past
  // the count are dropped.
  struct Case {
    const char* what;
    const char* bytes;  // nullptr: no file
    std::optional<std::vector<std::string>> lines;
  } cases[] = {
      {"missing", nullptr, std::nullopt},
      {"empty", "", std::nullopt},
      {"the report programs' own", " 0 \r\n", std::vector<std::string>{}},
      {"two lines", " 2 \r\nFIRST\r\nSECOND\r\nEXTRA\r\n",
       std::vector<std::string>{"FIRST", "SECOND"}},
      {"fewer lines than the count", " 2 \r\nFIRST\r\n", std::nullopt},
      {"not a number", "x\r\n", std::nullopt},
      {"negative", "-1\r\n", std::nullopt},
      {"a fraction", "1.5\r\nA\r\nB\r\n", std::nullopt},
      {"a count too big", "99999999999999999999\r\n", std::nullopt},
  };
  // Each case gets a fresh directory, so no file is left over from the case before.
  for (const Case& c : cases) {
    TempDir dir;
    if (c.bytes != nullptr) dir.Write("TMR-0001.RCF", c.bytes);
    EXPECT_EQ(ReadReportControlFile(dir.prefix(), "TMR-0001"), c.lines) << c.what;
  }
}

class KillScheduledReportsTest : public ::testing::Test {
 protected:
  std::string Tms() const { return ScheduleFileName(dir_.prefix(), {2, 250}); }
  void Append(const ScheduleEntry& entry) { AppendScheduleEntry(Tms(), entry); }
  TempDir dir_;
};

TEST_F(KillScheduledReportsTest, RemovesEveryEntryOfTheReportAndKeepsTheOthersInOrder) {
  Append(Entry({2, 251, 5, 0}, "TMR-0001", "1"));
  Append(Entry({2, 250, 7, 0}, "TMR-0002", "1,15", {"KEEP ME"}));
  Append(Entry({0, 0, 0, 0}, "TMR-0001", "5", {"DROP ME"}));
  Append(Entry({0, 0, 0, 0}, "TMR-0003", "31"));
  // The name in lower case still matches, so both TMR-0001 entries go.
  KillResult result = KillScheduledReports(Tms(), "tmr-0001");
  EXPECT_EQ(result.outcome, KillResult::Outcome::kDone);
  EXPECT_EQ(result.removed, 2);
  // The kept entries are written back unchanged, in their old order.
  EXPECT_EQ(dir_.Read("N4F1A.TMS"),
            EncodeScheduleEntry(Entry({2, 250, 7, 0}, "TMR-0002", "1,15", {"KEEP ME"})) +
                EncodeScheduleEntry(Entry({0, 0, 0, 0}, "TMR-0003", "31")));
  EXPECT_EQ(dir_.LeftTemporaries(), std::vector<std::string>{});
}

// Links planted where the schedule rewrite once made its temporary by hand, and where the
// platform's temporaries are named: none is written through, and the schedule file stays a file.
TEST_F(KillScheduledReportsTest, APlantedLinkAtAnyTemporaryNameIsNeverWrittenThrough) {
  TempDir elsewhere;
  elsewhere.Write("victim", "precious");
  for (const char* name : {"TMSCHED.NEW", "N4F1A.TMS.new~", "N4F1A.TMS.new~XXXXXX"}) {
    // Each link points at a file in another directory whose bytes must survive the rewrite.
    std::filesystem::create_symlink(elsewhere.File("victim"), dir_.File(name));
  }
  Append(Entry({2, 251, 5, 0}, "TMR-0001", "1"));
  Append(Entry({2, 250, 7, 0}, "TMR-0002", "1"));
  EXPECT_EQ(KillScheduledReports(Tms(), "TMR-0001").removed, 1);
  EXPECT_EQ(dir_.Read("N4F1A.TMS"), EncodeScheduleEntry(Entry({2, 250, 7, 0}, "TMR-0002", "1")));
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.File("N4F1A.TMS")));
  EXPECT_EQ(elsewhere.Read("victim"), "precious");
  for (const char* name : {"TMSCHED.NEW", "N4F1A.TMS.new~", "N4F1A.TMS.new~XXXXXX"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File(name))) << name;
  }
}

TEST_F(KillScheduledReportsTest, NothingToKillWritesNothing) {
  EXPECT_EQ(KillScheduledReports(Tms(), "TMR-0001").removed, 0);
  // A missing file stays missing; nothing is created.
  EXPECT_FALSE(dir_.Exists("N4F1A.TMS"));
  Append(Entry({2, 251, 5, 0}, "TMR-0002", "1"));
  EXPECT_EQ(KillScheduledReports(Tms(), "TMR-0001").removed, 0);
}

TEST_F(KillScheduledReportsTest, AFileOfBrokenEntriesIsLeftAsItIs) {
  const std::string whole = EncodeScheduleEntry(Entry({2, 251, 5, 0}, "TMR-0001", "1"));
  // Each file begins with a whole TMR-0001 entry that would otherwise be removed. An unchanged
  // file therefore shows that the walk refused the file before writing anything.
  for (const std::string& bytes : {
           whole + " 2 \r\n 250 \r\n",                                      // cut short
           whole + " 2 \r\n 250 \r\n 1 \r\n 0 \r\nX\r\n1\r\n 3 \r\nA\r\n",  // count past the end
           whole + " 2 \r\n 250 \r\n 1 \r\n 0 \r\nX\r\n1\r\nmany\r\n",      // count not a number
           std::string("TMR-0001\r\n 2 \r\n 250 \r\n 1 \r\n 0 \r\nX\r\n 0 \r\n"),  // out of step
       }) {
    dir_.Write("N4F1A.TMS", bytes);
    KillResult result = KillScheduledReports(Tms(), "TMR-0001");
    EXPECT_EQ(result.outcome, KillResult::Outcome::kDamaged);
    EXPECT_EQ(dir_.Read("N4F1A.TMS"), bytes);
  }
}

TEST_F(KillScheduledReportsTest, AFailureOrCrashAtAnyStepLeavesTheOldFileOrTheNew) {
  const std::string old_bytes = EncodeScheduleEntry(Entry({2, 251, 5, 0}, "TMR-0001", "1")) +
                                EncodeScheduleEntry(Entry({2, 250, 7, 0}, "TMR-0002", "1,15"));
  const std::string new_bytes = EncodeScheduleEntry(Entry({2, 250, 7, 0}, "TMR-0002", "1,15"));
  // Held in an optional so setup can make a fresh directory, holding the old bytes, for every run.
  std::optional<TempDir> dir;
  auto setup = [&] {
    dir.emplace();
    dir->Write("N4F1A.TMS", old_bytes);
  };
  auto kill = [&] { KillScheduledReports(ScheduleFileName(dir->prefix(), {2, 250}), "TMR-0001"); };
  setup();
  // A plain run first proves the kill changes the file, so an unchanged file in the sweep means
  // the old bytes survived, not that nothing ran.
  kill();
  ASSERT_EQ(dir->Read("N4F1A.TMS"), new_bytes);
  const int64_t total =
      testing_support::SweepFileFaults(setup, kill, [&](const testing_support::FaultedRun&) {
        const std::string after = dir->Read("N4F1A.TMS");
        // After each faulted run the file is wholly old or wholly new, and no temporary is left
        // behind.
        EXPECT_TRUE(after == old_bytes || after == new_bytes);
        EXPECT_EQ(dir->LeftTemporaries(), std::vector<std::string>{});
      });
  EXPECT_EQ(total, 4);  // create, write, flush and rename of the temporary
}

TEST(AppendScheduleEntry, OneWritePerEntry) {
  TempDir dir;
  const std::string tms = ScheduleFileName(dir.prefix(), {2, 250});
  platform::ScopedFileFaults faults;
  AppendScheduleEntry(tms, Entry({2, 251, 5, 0}, "TMR-0001", "1", {"A", "B"}));
  // The whole entry, control lines included, went out in one file operation.
  EXPECT_EQ(faults.operations(), 1);
  // The fault is set on operation 2, the second append's one write.
  faults.FailAt(2, ENOSPC);
  EXPECT_THROW(AppendScheduleEntry(tms, Entry({2, 251, 6, 0}, "TMR-0001", "1")), platform::Failure);
  // The failed append left no partial entry after the first one.
  EXPECT_EQ(dir.Read("N4F1A.TMS"),
            EncodeScheduleEntry(Entry({2, 251, 5, 0}, "TMR-0001", "1", {"A", "B"})));
}

}  // namespace
}  // namespace billing
