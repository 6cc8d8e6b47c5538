// The one fault sweep of the tests: a write that spans two files or records is run once to count
// its file operations, then run again with every fault of the file fault seam at every one of
// them, each time on a fresh state, and checked after each run.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_faults.h"

namespace testing_support {

// "a crash", "a full disk (ENOSPC)", "a broken disk (EIO)", "a torn write".
std::string_view FileFaultName(platform::FileFault fault);
// "Crash", "DiskFull", "IoError", "TornWrite": the name of a test of one fault.
std::string_view FileFaultTestName(platform::FileFault fault);

// One run under a planned fault, as the check of a sweep sees it.
struct FaultedRun {
  platform::FileFault fault = platform::FileFault::kStop;
  int64_t operation_number = 0;  // the operation the fault struck, from 1
  int64_t operations = 0;        // the operations of the uninterrupted run
  // How the run ended: the text of the failure it threw, or the operation and file it stopped at.
  std::string ending;

  // "a full disk (ENOSPC) at file operation 3 of 7", for a failure message.
  std::string Name() const;
};

struct SweepOptions {
  // The faults to try: every one, unless a test gives each fault a test of its own.
  std::span<const platform::FileFault> faults = platform::kEveryFileFault;
  // The run ends a failure in its own handler, as a program's top does, instead of throwing it:
  // a run through a full or broken disk is then for the check to judge.
  bool handles_failures = false;
};

// setup makes a fresh state (outside the seam), run makes the write on it, check looks at what
// the run left. First setup and run go through without a fault, counting the file operations;
// then, for each fault and each k from 1 to that count: setup, run with the fault planned at the
// k-th operation, check. The run must end as the fault does: a stop or a torn write with the
// SimulatedCrash, a full or broken disk with the Failure of its code; a run that reaches no k-th
// operation or goes on through a failure (see SweepOptions) fails the sweep, and so does a check
// that throws. Every failure is traced with the fault, k and the ending; the first failing run of
// a fault ends the sweep of that fault, the rest would only repeat it. Returns the count of the
// uninterrupted run (0 fails the sweep: there is nothing to try).
int64_t SweepFileFaults(const std::function<void()>& setup, const std::function<void()>& run,
                        const std::function<void(const FaultedRun&)>& check,
                        const SweepOptions& options = {});

}  // namespace testing_support
