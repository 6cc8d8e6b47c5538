// The one owner of an open file descriptor in the platform: whichever way a scope is left (a
// return, an error branch, a failure thrown, a test's simulated crash), the descriptor is closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file_faults.h"

namespace platform {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes fd (or -1, which owns nothing).
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }

  // Closes now and gives close's result (-1 with errno set): some file systems report the last
  // write errors only there, and they must not pass unseen. The descriptor is gone either way.
  int Close();

 private:
  int fd_ = -1;
};

// Writes all of bytes to file at offset (at the file position when offset is negative), going on
// after short writes and interruptions. It is one operation of the file fault seam, named
// host_path. Returns 0, or the errno of the failed write; a planned tear writes half of the bytes
// and stops the run.
int WriteWhole(const FileDescriptor& file, FileOperation operation, const std::string& host_path,
               std::string_view bytes, int64_t offset = -1);

}  // namespace platform
