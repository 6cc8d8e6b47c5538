/*
 * A test seam that numbers file operations. A ScopedFileFaults installs itself as the active one
 * and restores the previous one when destroyed, so scopes nest. Each Check counts one operation;
 * when the count reaches the planned number it throws an errno Failure, halves a write, or throws
 * SimulatedCrash. File code consults it before each step.
 */
#include "platform/file_faults.h"

#include <cerrno>

#include "platform/failure.h"

namespace platform {

namespace {

// The one piece of process-wide state of the platform: a test seam, set only by a test's
// ScopedFileFaults and never by the programs.
ScopedFileFaults* active_faults = nullptr;

}  // namespace

std::string_view FileOperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::kCreate:
      return "create";
    case FileOperation::kWrite:
      return "write";
    case FileOperation::kAppend:
      return "append";
    case FileOperation::kRename:
      return "rename";
    case FileOperation::kSync:
      return "flush";
    case FileOperation::kTruncate:
      return "truncate";
    case FileOperation::kDelete:
      return "delete";
  }
  // Reached only for a value outside the listed enumerators.
  return "change";
}

ScopedFileFaults* ActiveFileFaults() { return active_faults; }

ScopedFileFaults::ScopedFileFaults() : outer_(active_faults) { active_faults = this; }

ScopedFileFaults::~ScopedFileFaults() { active_faults = outer_; }

// fault_at_ and action_ hold a single plan, so a later FailAt, StopAt, TearAt or Plan replaces the
// earlier one.
void ScopedFileFaults::FailAt(int64_t operation_number, int error_number) {
  fault_at_ = operation_number;
  action_ = Action::kFail;
  error_number_ = error_number;
}

void ScopedFileFaults::StopAt(int64_t operation_number) {
  fault_at_ = operation_number;
  action_ = Action::kStop;
}

void ScopedFileFaults::TearAt(int64_t operation_number) {
  fault_at_ = operation_number;
  action_ = Action::kTear;
}

void ScopedFileFaults::Plan(FileFault fault, int64_t operation_number) {
  switch (fault) {
    case FileFault::kStop:
      StopAt(operation_number);
      return;
    case FileFault::kNoSpace:
      FailAt(operation_number, ENOSPC);
      return;
    case FileFault::kIoError:
      FailAt(operation_number, EIO);
      return;
    case FileFault::kTear:
      TearAt(operation_number);
      return;
  }
}

size_t ScopedFileFaults::Check(FileOperation operation, const std::string& host_path,
                               size_t length) {
  // Every checked operation is counted, whether it matches or not, so a planned number is a
  // position among all the checks in this scope.
  ++operations_;
  if (operations_ != fault_at_) return length;
  switch (action_) {
    case Action::kNone:
      return length;
    case Action::kFail:
      ThrowErrnoFailure(error_number_, std::string(FileOperationName(operation)), host_path);
    case Action::kTear:
      // Only a write or append of more than one byte is torn: 12 bytes give 6. The caller writes
      // those 6 and then calls FinishTornWrite. Any other tear throws SimulatedCrash at once.
      if ((operation == FileOperation::kWrite || operation == FileOperation::kAppend) &&
          length > 1) {
        return length / 2;
      }
      [[fallthrough]];
    case Action::kStop:
      throw SimulatedCrash{operation, host_path, operations_};
  }
  return length;
}

void ScopedFileFaults::FinishTornWrite(FileOperation operation, const std::string& host_path) {
  // The crash carries the same operation count as the Check that tore the write.
  throw SimulatedCrash{operation, host_path, operations_};
}

}  // namespace platform
