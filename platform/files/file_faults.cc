/*
 * Keeps the plan of the innermost live ScopedFileFaults in one process-wide pointer and decides,
 * for each counted file operation, whether it goes ahead, fails with a planned errno or throws
 * SimulatedCrash. Scopes nest: each constructor pushes itself and its destructor restores the one
 * outside it, so scopes must end in the reverse order of their creation. The Counted functions and
 * FinishTornWrite assume a plan is active; the inline wrappers in the header check for one first.
 */
#include "platform/files/file_faults.h"

#include <cerrno>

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
  return "change";
}

ScopedFileFaults* ActiveFileFaults() { return active_faults; }

ScopedFileFaults::ScopedFileFaults() : outer_(active_faults) { active_faults = this; }

ScopedFileFaults::~ScopedFileFaults() { active_faults = outer_; }

// Each plan replaces the one before it, so a scope faults at most one operation.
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

// Operations count from 1, so the initial fault_at_ of 0 never matches and a scope with no plan
// only counts.
ScopedFileFaults::Action ScopedFileFaults::Count() {
  ++operations_;
  return operations_ == fault_at_ ? action_ : Action::kNone;
}

// Reached only with a plan in force, as FileFaultFailsCall checks first. A stop and a tear both
// end in the throw below, since an operation that writes no bytes has nothing to tear.
bool CountedCallFails(FileOperation operation, const std::string& host_path) {
  ScopedFileFaults& faults = *ActiveFileFaults();
  switch (faults.Count()) {
    case ScopedFileFaults::Action::kNone:
      return false;
    case ScopedFileFaults::Action::kFail:
      errno = faults.error_number();
      return true;
    case ScopedFileFaults::Action::kStop:
    case ScopedFileFaults::Action::kTear:
      break;
  }
  throw SimulatedCrash{operation, host_path, faults.operations()};
}

int64_t CountedWriteAllowance(FileOperation operation, const std::string& host_path,
                              size_t length) {
  ScopedFileFaults& faults = *ActiveFileFaults();
  switch (faults.Count()) {
    case ScopedFileFaults::Action::kNone:
      return static_cast<int64_t>(length);
    case ScopedFileFaults::Action::kFail:
      errno = faults.error_number();
      return -1;
    case ScopedFileFaults::Action::kTear:
      // A tear of 7 bytes allows 3, as the append of "entry\r\n" leaves "ent"; a write of one byte
      // or none has no half and stops instead.
      if (length > 1) return static_cast<int64_t>(length / 2);
      break;
    case ScopedFileFaults::Action::kStop:
      break;
  }
  throw SimulatedCrash{operation, host_path, faults.operations()};
}

void FinishTornWrite(FileOperation operation, const std::string& host_path) {
  throw SimulatedCrash{operation, host_path, ActiveFileFaults()->operations()};
}

}  // namespace platform
