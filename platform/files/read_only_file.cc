/*
 * Opens packet files relative to a directory descriptor, checks the type on the opened descriptor
 * itself, and reads them with pread at explicit offsets so the file position is never used.
 */
#include "platform/files/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/failure.h"

namespace platform {

FileDescriptor ReadOnlyFile::OpenDirectory(const std::string& host_path) {
  const std::string path = host_path.empty() ? "." : host_path;
  // O_PATH gives a descriptor good only as the anchor for openat, not for reading.
  FileDescriptor directory(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!directory.is_open()) ThrowErrnoFailure(errno, "open", path);
  return directory;
}

std::optional<ReadOnlyFile> ReadOnlyFile::OpenRegularFile(const FileDescriptor& directory,
                                                          const std::string& name,
                                                          const std::string& host_path) {
  // O_NONBLOCK: a fifo put where a packet was listed must not hold the run.
  FileDescriptor file(
      openat(directory.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.is_open()) ThrowErrnoFailure(errno, "open", host_path);
  struct stat info;
  // fstat on the open descriptor examines the very file that was opened, not whatever the name
  // points at later; a non-regular file is closed as its descriptor leaves scope.
  if (fstat(file.get(), &info) != 0) ThrowErrnoFailure(errno, "stat", host_path);
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return ReadOnlyFile(std::move(file), static_cast<int64_t>(info.st_size), host_path);
}

ReadOnlyFile::ReadOnlyFile(FileDescriptor file, int64_t length_bytes, std::string host_path)
    : file_(std::move(file)), length_bytes_(length_bytes), host_path_(std::move(host_path)) {}

size_t ReadOnlyFile::CopyAt(int64_t offset, std::span<uint8_t> out) const {
  if (offset >= length_bytes_) return 0;
  // Clamped to the length seen at open: with length 10, offset 8 and 5 bytes of room, wanted is 2.
  const size_t wanted = static_cast<size_t>(
      std::min<int64_t>(static_cast<int64_t>(out.size()), length_bytes_ - offset));
  size_t done = 0;
  while (done < wanted) {
    ssize_t got = pread(file_.get(), out.data() + done, wanted - done,
                        static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0) {
      // An interrupted read is retried at the same position.
      if (errno == EINTR) continue;
      ThrowErrnoFailure(errno, "read", host_path_);
    }
    if (got == 0) break;  // the file was cut short while it was being read
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace platform
