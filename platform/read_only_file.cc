/*
 * Opens a host file for reading only if it is a regular file and reads byte ranges from it by
 * offset. The length is taken once, at open, and every later read is clamped to it, so bytes added
 * to the file afterwards are never seen. The object owns its descriptor and closes it on
 * destruction.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"

namespace platform {

std::optional<ReadOnlyFile> ReadOnlyFile::OpenRegularFile(const std::string& host_path) {
  // O_NONBLOCK: a fifo put where a packet was listed must not hold the run.
  int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) ThrowErrnoFailure(errno, "open", host_path);
  struct stat info;
  // errno is saved before close, because close may change it and the reported error must be the
  // one from fstat.
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    ThrowErrnoFailure(error, "stat", host_path);
  }
  // A directory, fifo or device under the name gives nullopt rather than an error, so the caller
  // can skip it.
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  return ReadOnlyFile(fd, static_cast<int64_t>(info.st_size), host_path);
}

ReadOnlyFile::ReadOnlyFile(int fd, int64_t length_bytes, std::string host_path)
    : fd_(fd), length_bytes_(length_bytes), host_path_(std::move(host_path)) {}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) close(fd_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(other.fd_), length_bytes_(other.length_bytes_), host_path_(std::move(other.host_path_)) {
  // With -1 left behind, the destructor of the moved-from object closes nothing, and the
  // descriptor is closed once.
  other.fd_ = -1;
}

size_t ReadOnlyFile::CopyAt(int64_t offset, std::span<uint8_t> out) const {
  if (offset >= length_bytes_) return 0;
  // The read is clamped to the length seen at open. For example, a length of 100, offset 90 and a
  // 32-byte buffer give wanted = 10. The return value is how many bytes were actually copied.
  const size_t wanted = static_cast<size_t>(
      std::min<int64_t>(static_cast<int64_t>(out.size()), length_bytes_ - offset));
  size_t done = 0;
  while (done < wanted) {
    ssize_t got = pread(fd_, out.data() + done, wanted - done,
                        static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrnoFailure(errno, "read", host_path_);
    }
    if (got == 0) break;  // the file was cut short while it was being read
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace platform
