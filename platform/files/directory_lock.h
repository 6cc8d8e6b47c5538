// One program at a time on a data directory: an exclusive lock on a lock file in it, held while
// the DirectoryLock lives. The kernel drops the lock when the process ends, however it ends, so a
// crashed run never leaves the directory locked.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_descriptor.h"

namespace platform {

class DirectoryLock {
 public:
  // Locks lock_file_dos_name (created when missing), waiting up to wait for another holder to let
  // go. Returns nothing when it is still held after that; a lock file that cannot be opened is a
  // Failure.
  static std::optional<DirectoryLock> Acquire(std::string_view lock_file_dos_name,
                                              std::chrono::milliseconds wait);

  const std::string& host_path() const { return host_path_; }

 private:
  DirectoryLock(FileDescriptor file, std::string host_path)
      : file_(std::move(file)), host_path_(std::move(host_path)) {}
  FileDescriptor file_;
  std::string host_path_;
};

}  // namespace platform
