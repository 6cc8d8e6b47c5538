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
// as a crash would end the process, leaving the files it was changing as they are. Descriptors
// close as the stack unwinds, as the kernel closes them at a crash, and a temporary this run
// made and never renamed into place is removed, so a sweep sees only the files that count.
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

  // For the platform's file code (below): counts one operation and says what the plan does to it.
  enum class Action { kNone, kFail, kStop, kTear };
  Action Count();
  int error_number() const { return error_number_; }

 private:
  int64_t operations_ = 0;
  int64_t fault_at_ = 0;
  Action action_ = Action::kNone;
  int error_number_ = 0;
  ScopedFileFaults* outer_ = nullptr;
};

// The plan in force, or nullptr.
ScopedFileFaults* ActiveFileFaults();

// For the platform's file code. Each is called right where the system call that makes the
// operation is made, in the condition that checks its result:
//   if (FileFaultFailsCall(FileOperation::kSync, path) || fsync(fd) != 0) { ...error branch... }
// so that a planned failure runs the caller's own error branch, as the kernel's failure would.

// Counts one operation. True, with errno set, at a planned failure: the call is not made and
// counts as failed. Throws SimulatedCrash at a planned stop, before the call acts.
bool CountedCallFails(FileOperation operation, const std::string& host_path);
inline bool FileFaultFailsCall(FileOperation operation, const std::string& host_path) {
  return ActiveFileFaults() != nullptr && CountedCallFails(operation, host_path);
}

// Counts one write (or append) of length bytes: how many of them to write, or -1 with errno set
// at a planned failure (nothing is written). Fewer than length at a planned tear: the caller
// writes those and then calls FinishTornWrite, which stops the run.
int64_t CountedWriteAllowance(FileOperation operation, const std::string& host_path, size_t length);
inline int64_t FileFaultWriteAllowance(FileOperation operation, const std::string& host_path,
                                       size_t length) {
  if (ActiveFileFaults() == nullptr) return static_cast<int64_t>(length);
  return CountedWriteAllowance(operation, host_path, length);
}
[[noreturn]] void FinishTornWrite(FileOperation operation, const std::string& host_path);

}  // namespace platform
