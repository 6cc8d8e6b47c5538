/*
 * Runs a write once to count its file operations, then runs it again under a planned fault for
 * each fault and each operation number, judging how each run ended and handing it to the caller's
 * check. SweepFileFaults drives the two loops. RunOnce plans the fault inside a ScopedFileFaults,
 * sorts the ending by the exception it caught, and reports through gtest. HeldFailures gathers one
 * run's failures behind a fake reporter and adds them again when it is destroyed, so the loop can
 * see whether the run failed and end that fault's sweep.
 */
#include "testing/file_fault_sweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <exception>

#include "platform/files/failure.h"

namespace testing_support {

namespace {

// Only a full disk that ends with kDiskFull and a broken disk that ends with kDeviceIoError count
// as planned; a stop or a torn write that ends in a Failure, or a Failure of the other code, does
// not.
bool EndsAsPlannedBy(platform::FileFault fault, const platform::Failure& failure) {
  return (fault == platform::FileFault::kNoSpace && failure.code() == platform::kDiskFull) ||
         (fault == platform::FileFault::kIoError && failure.code() == platform::kDeviceIoError);
}

// Failures held back while a run goes on, reported when it ends, also by an exception.
struct HeldFailures {
  ::testing::TestPartResultArray results;
  // Runs after the fake reporter's scope has closed, so each ADD_FAILURE_AT here reaches the real
  // reporter; results that did not fail are dropped.
  ~HeldFailures() {
    for (int i = 0; i < results.size(); ++i) {
      const ::testing::TestPartResult& result = results.GetTestPartResult(i);
      if (!result.failed()) continue;
      std::string_view message = result.message();
      if (message.starts_with("Failed\n")) message.remove_prefix(7);  // ADD_FAILURE adds it again
      // A result without a file name is reported at "unknown file", keeping its recorded line
      // number.
      ADD_FAILURE_AT(result.file_name() != nullptr ? result.file_name() : "unknown file",
                     result.line_number())
          << message;
    }
  }
};

// One run of a sweep with its fault planned, then its check.
void RunOnce(const std::function<void()>& setup, const std::function<void()>& run,
             const std::function<void(const FaultedRun&)>& check, const SweepOptions& options,
             FaultedRun& faulted) {
  // Both flags start false, so an ending by any other std::exception is never planned.
  bool as_planned = false;
  bool reached = false;
  setup();
  {
    // Setup and check run outside this block, so only the run itself is under the seam.
    platform::ScopedFileFaults planned;
    planned.Plan(faulted.fault, faulted.operation_number);
    try {
      run();
      faulted.ending = "nothing: the run went through";
      // A run that returns normally counts as planned only when the caller handles failures and
      // the fault was a full or broken disk; a stop or a torn write must throw SimulatedCrash.
      as_planned = options.handles_failures && (faulted.fault == platform::FileFault::kNoSpace ||
                                                faulted.fault == platform::FileFault::kIoError);
    } catch (const platform::SimulatedCrash& crash) {
      // The file is named by the part of host_path after its last '/'; with no '/', rfind gives
      // npos, npos + 1 wraps to 0, and the whole path stays.
      faulted.ending = "a stop at the " + std::string(FileOperationName(crash.operation)) + " of " +
                       crash.host_path.substr(crash.host_path.rfind('/') + 1);
      as_planned = faulted.fault == platform::FileFault::kStop ||
                   faulted.fault == platform::FileFault::kTear;
    } catch (const platform::Failure& failure) {
      faulted.ending = "the failure \"" + std::string(failure.what()) + "\"";
      as_planned = EndsAsPlannedBy(faulted.fault, failure);
    } catch (const std::exception& other) {
      faulted.ending = "the exception \"" + std::string(other.what()) + "\"";
    }
    // Read while the seam still counts; with k = 5 and a run that now makes 4 operations, reached
    // is false.
    reached = planned.operations() >= faulted.operation_number;
  }
  // The trace is attached to every failure below, the check's own included, so each one names the
  // fault, k and the ending.
  SCOPED_TRACE("fault sweep: " + faulted.Name() + ", ended by " + faulted.ending);
  // Only one of the two is reported: a run that never reached the k-th operation cannot have ended
  // by its fault.
  if (!reached) {
    ADD_FAILURE() << "the run made fewer file operations than the uninterrupted one";
  } else if (!as_planned) {
    ADD_FAILURE() << "the run did not end with the fault planned";
  }
  // A throwing check becomes one failure of this run instead of leaving the sweep.
  try {
    check(faulted);
  } catch (const std::exception& thrown) {
    ADD_FAILURE() << "the check threw \"" << thrown.what() << "\"";
  }
}

}  // namespace

// The trailing return covers a value outside the four enumerators the switch names.
std::string_view FileFaultName(platform::FileFault fault) {
  switch (fault) {
    case platform::FileFault::kStop:
      return "a crash";
    case platform::FileFault::kNoSpace:
      return "a full disk (ENOSPC)";
    case platform::FileFault::kIoError:
      return "a broken disk (EIO)";
    case platform::FileFault::kTear:
      return "a torn write";
  }
  return "a fault";
}

std::string_view FileFaultTestName(platform::FileFault fault) {
  switch (fault) {
    case platform::FileFault::kStop:
      return "Crash";
    case platform::FileFault::kNoSpace:
      return "DiskFull";
    case platform::FileFault::kIoError:
      return "IoError";
    case platform::FileFault::kTear:
      return "TornWrite";
  }
  return "Fault";
}

// For kIoError, k = 2 and 5 operations this gives "a broken disk (EIO) at file operation 2 of 5".
std::string FaultedRun::Name() const {
  return std::string(FileFaultName(fault)) + " at file operation " +
         std::to_string(operation_number) + " of " + std::to_string(operations);
}

int64_t SweepFileFaults(const std::function<void()>& setup, const std::function<void()>& run,
                        const std::function<void(const FaultedRun&)>& check,
                        const SweepOptions& options) {
  int64_t operations = 0;
  // The counting run uses the same setup as every faulted run, so the count describes the state
  // each of them starts from.
  setup();
  {
    platform::ScopedFileFaults count;
    run();
    // Read before the block closes, while the counter still exists.
    operations = count.operations();
  }
  // With zero operations there is no k to fault; the sweep fails rather than passing on nothing.
  if (operations == 0) {
    ADD_FAILURE() << "the run changes no file: the sweep has nothing to try";
    return 0;
  }
  for (platform::FileFault fault : options.faults) {
    // k starts at 1 because operation_number counts from 1; each k gets a fresh setup inside
    // RunOnce.
    for (int64_t k = 1; k <= operations; ++k) {
      FaultedRun faulted;
      faulted.fault = fault;
      faulted.operation_number = k;
      faulted.operations = operations;
      // The failures of one run are held and reported after it, so that the first failing run
      // can end the sweep of its fault: the rest would only repeat it.
      HeldFailures failures;
      {
        ::testing::ScopedFakeTestPartResultReporter held(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
            &failures.results);
        // Every failure RunOnce adds, the check's included, lands in failures.results instead of
        // in the test.
        RunOnce(setup, run, check, options, faulted);
      }
      // After the first failing run the remaining k of this fault are skipped, but the next fault
      // starts again at k = 1; the held failures reach the test when failures is destroyed at the
      // end of this iteration.
      if (failures.results.size() > 0) break;
    }
  }
  return operations;
}

}  // namespace testing_support
