/*
 * Tests SweepFileFaults on a real two-file write in a temporary directory. TwoFiles builds the
 * state that each setup call makes again, and each test drives the sweep with its own faults, run
 * and check. The tests record the (fault, k) pairs their checks see, to show which runs happened.
 * They catch the sweep's own failures with gtest's spi reporter or EXPECT_NONFATAL_FAILURE and
 * match their trace text.
 */
#include "testing/file_fault_sweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/failure.h"
#include "platform/files/text_file.h"
#include "testing/temp_dir.h"

namespace testing_support {
namespace {

using platform::FileFault;

// A write over two files: A.DAT replaced whole, then a line appended to B.DAT.
struct TwoFiles {
  // Setup calls this through optional::emplace, so each run starts from a new TempDir holding
  // A.DAT with "old" and an empty B.DAT.
  TwoFiles() {
    dir.Write("A.DAT", "old");
    dir.Write("B.DAT", "");
  }
  // The sweep counts five file operations here: four for ReplaceFile and one for the append.
  void Write() const {
    platform::ReplaceFile(dir.File("A.DAT"), "new");
    platform::AppendTextLine(dir.File("B.DAT"), "line");
  }
  TempDir dir;
};

TEST(SweepFileFaults, TriesEveryFaultAtEveryOperationOnAFreshState) {
  std::optional<TwoFiles> files;
  std::vector<std::pair<FileFault, int64_t>> checked;
  const int64_t operations =
      SweepFileFaults([&] { files.emplace(); }, [&] { files->Write(); },
                      [&](const FaultedRun& run) {
                        checked.emplace_back(run.fault, run.operation_number);
                        const std::string a = files->dir.Read("A.DAT");
                        const std::string b = files->dir.Read("B.DAT");
                        // The allowed states are nothing done, A replaced before the append, both
                        // done with the appended CR LF, or a torn append that left "lin".
                        EXPECT_TRUE((a == "old" && b.empty()) || (a == "new" && b.empty()) ||
                                    (a == "new" && b == "line\r\n") || (a == "new" && b == "lin"))
                            << a << " " << b;
                      });
  // ASSERT stops the test if the count changed, since expected below is built from it.
  ASSERT_EQ(operations, 5);  // create, write, flush and rename of A.DAT, the append to B.DAT
  std::vector<std::pair<FileFault, int64_t>> expected;
  // expected lists the faults in kEveryFileFault order with k rising, which is the sweep's loop
  // order when no run fails.
  for (FileFault fault : platform::kEveryFileFault) {
    for (int64_t k = 1; k <= operations; ++k) expected.emplace_back(fault, k);
  }
  EXPECT_EQ(checked, expected);
}

TEST(SweepFileFaults, NamesTheFaultAndOperationOfTheFirstFailingCheckAndEndsThatFaultThere) {
  std::optional<TwoFiles> files;
  std::vector<std::pair<FileFault, int64_t>> checked;
  // Two faults, so the test shows that the break after a failing run ends only the first fault's
  // sweep.
  const FileFault crash_then_full_disk[] = {FileFault::kStop, FileFault::kNoSpace};
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    SweepFileFaults([&] { files.emplace(); }, [&] { files->Write(); },
                    [&](const FaultedRun& run) {
                      checked.emplace_back(run.fault, run.operation_number);
                      // Fails from k = 3 on, so each fault is checked at 1, 2 and 3 and then
                      // stops; 4 and 5 are never run.
                      EXPECT_LE(run.operation_number, 2) << "wrong on purpose from the third on";
                    },
                    {.faults = crash_then_full_disk});
  }
  EXPECT_EQ(checked, (std::vector<std::pair<FileFault, int64_t>>{{FileFault::kStop, 1},
                                                                 {FileFault::kStop, 2},
                                                                 {FileFault::kStop, 3},
                                                                 {FileFault::kNoSpace, 1},
                                                                 {FileFault::kNoSpace, 2},
                                                                 {FileFault::kNoSpace, 3}}));
  // One failure for each fault: the first failing run of each, carrying its trace.
  ASSERT_EQ(failures.size(), 2);
  // Operation 3 of the TwoFiles write is A.DAT's flush, the third of create, write, flush and
  // rename.
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message())
                .find("fault sweep: a crash at file operation 3 of 5, ended by a stop at the flush "
                      "of A.DAT"),
            std::string::npos)
      << failures.GetTestPartResult(0).message();
  // For the full disk the ending is a Failure whose text begins with "flush"; only that prefix is
  // matched.
  EXPECT_NE(std::string(failures.GetTestPartResult(1).message())
                .find("fault sweep: a full disk (ENOSPC) at file operation 3 of 5, ended by the "
                      "failure \"flush"),
            std::string::npos)
      << failures.GetTestPartResult(1).message();
}

// The check reads a file that does not exist, and the test expects this to surface as a failure
// traced with k = 1 of 5.
TEST(SweepFileFaults, ACheckThatThrowsIsAFailureOfItsRun) {
  std::optional<TwoFiles> files;
  const FileFault crash[] = {FileFault::kStop};
  EXPECT_NONFATAL_FAILURE(
      SweepFileFaults([&] { files.emplace(); }, [&] { files->Write(); },
                      [&](const FaultedRun&) { files->dir.Read("NO.DAT"); }, {.faults = crash}),
      "fault sweep: a crash at file operation 1 of 5");
}

// The run swallows the full disk's Failure and returns while handles_failures is left false, so
// RunOnce judges the ending as not planned.
TEST(SweepFileFaults, ARunThatGoesOnThroughAFailureFailsTheSweep) {
  std::optional<TwoFiles> files;
  const FileFault full[] = {FileFault::kNoSpace};
  EXPECT_NONFATAL_FAILURE(SweepFileFaults([&] { files.emplace(); },
                                          [&] {
                                            try {
                                              files->Write();
                                            } catch (const platform::Failure&) {
                                            }
                                          },
                                          [](const FaultedRun&) {}, {.faults = full}),
                          "did not end with the fault planned");
}

// Two cases: an empty run fails with the nothing-to-try message before any faulted run, then a run
// that shrinks after counting.
TEST(SweepFileFaults, ARunThatChangesNoFileOrLessThanCountedFailsTheSweep) {
  EXPECT_NONFATAL_FAILURE(SweepFileFaults([] {}, [] {}, [](const FaultedRun&) {}),
                          "nothing to try");
  // The second and later runs write one file less than the first.
  std::optional<TwoFiles> files;
  const FileFault crash[] = {FileFault::kStop};
  // first is true only for the counting run, which writes both files, 5 + 1 = 6 operations; each
  // faulted run makes only the 1 append, so k = 1 passes and k = 2 is never reached.
  bool first = true;
  EXPECT_NONFATAL_FAILURE(SweepFileFaults([&] { files.emplace(); },
                                          [&] {
                                            if (first) files->Write();
                                            first = false;
                                            platform::AppendTextLine(files->dir.File("B.DAT"),
                                                                     "line");
                                          },
                                          [](const FaultedRun&) {}, {.faults = crash}),
                          "fewer file operations than the uninterrupted one");
}

}  // namespace
}  // namespace testing_support
