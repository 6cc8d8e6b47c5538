// A seam for tests, in the spirit of a fault-injection environment: every operation of the
// platform that changes a file is counted, and a test can make the k-th of them fail as a full or
// broken disk would, stop the program there as a crash would, or tear a write in half, and then
// look at the files. Without a ScopedFileFaults alive the checks cost one load and a branch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class FileOperation { kCreate, kWrite, kAppend, kRename, kSync, kTruncate, kDelete };

std::string_view FileOperationName(FileOperation operation);

// Thrown at a planned stop, before the operation acts (or after half of a torn write). It is no
// Failure and no std::exception, so no handler of the programs catches it: it unwinds to the test
// as a crash would end the process, leaving the files as they are.
struct SimulatedCrash {
  FileOperation operation;
  std::string host_path;
  int64_t operation_number;
};

// The faults a sweep tries at every step: a crash, a full disk, a broken disk, a torn write.
enum class FileFault { kStop, kNoSpace, kIoError, kTear };
inline constexpr FileFault kEveryFileFault[] = {FileFault::kStop, FileFault::kNoSpace,
                                                FileFault::kIoError, FileFault::kTear};

class ScopedFileFaults {
 public:
  ScopedFileFaults();
  ~ScopedFileFaults();
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

  // The operation_number-th operation (from 1) fails with error_number (ENOSPC, EIO, ...) before
  // it acts, as the system call would.
  void FailAt(int64_t operation_number, int error_number);
  // The operation_number-th operation throws SimulatedCrash before it acts.
  void StopAt(int64_t operation_number);
  // The operation_number-th operation, when it writes or appends, writes the first half of its
  // bytes and then throws SimulatedCrash; any other operation stops before it acts.
  void TearAt(int64_t operation_number);
  // One of the above by kind: kNoSpace fails with ENOSPC, kIoError with EIO.
  void Plan(FileFault fault, int64_t operation_number);

  // How many operations were counted so far.
  int64_t operations() const { return operations_; }

  // For the platform's file code: counts one operation and acts on the plan. Returns how many of
  // length bytes the operation may write; fewer than length means write those, then call
  // FinishTornWrite.
  size_t Check(FileOperation operation, const std::string& host_path, size_t length);
  [[noreturn]] void FinishTornWrite(FileOperation operation, const std::string& host_path);

 private:
  enum class Action { kNone, kFail, kStop, kTear };
  int64_t operations_ = 0;
  int64_t fault_at_ = 0;
  Action action_ = Action::kNone;
  int error_number_ = 0;
  ScopedFileFaults* outer_ = nullptr;
};

// The plan in force, or nullptr.
ScopedFileFaults* ActiveFileFaults();

// Called by the platform before every operation that changes a file.
inline void CheckFileFault(FileOperation operation, const std::string& host_path) {
  if (ScopedFileFaults* faults = ActiveFileFaults()) faults->Check(operation, host_path, 0);
}

// The same for a write of length bytes: returns how many to write before a torn write's stop.
inline size_t CheckFileWrite(FileOperation operation, const std::string& host_path, size_t length) {
  ScopedFileFaults* faults = ActiveFileFaults();
  return faults == nullptr ? length : faults->Check(operation, host_path, length);
}

}  // namespace platform
