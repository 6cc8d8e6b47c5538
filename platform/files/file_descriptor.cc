/*
 * Owns a descriptor that is closed on destruction, and writes whole buffers through the file fault
 * seam, which may shorten or fail a write before any byte reaches the file.
 */
#include "platform/files/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

FileDescriptor::~FileDescriptor() {
  if (fd_ < 0) return;
  // An error branch may still need the errno of what failed before.
  const int saved = errno;
  close(fd_);
  errno = saved;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // The temporary takes the old descriptor and closes it when the block ends.
    FileDescriptor old(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FileDescriptor::Close() {
  const int fd = fd_;
  fd_ = -1;
  return close(fd);
}

int WriteWhole(const FileDescriptor& file, FileOperation operation, const std::string& host_path,
               std::string_view bytes, int64_t offset) {
  const int64_t allowed = FileFaultWriteAllowance(operation, host_path, bytes.size());
  if (allowed < 0) return errno;
  const bool torn = static_cast<size_t>(allowed) < bytes.size();
  // For example, an allowance of 10 for 25 bytes writes only the first 10, then calls
  // FinishTornWrite.
  std::string_view rest = bytes.substr(0, static_cast<size_t>(allowed));
  while (!rest.empty()) {
    // A short write leaves the rest for the next round; a negative offset writes at the file's own
    // position.
    const ssize_t written =
        offset < 0 ? write(file.get(), rest.data(), rest.size())
                   : pwrite(file.get(), rest.data(), rest.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    rest.remove_prefix(static_cast<size_t>(written));
    if (offset >= 0) offset += written;
  }
  if (torn) FinishTornWrite(operation, host_path);
  return 0;
}

}  // namespace platform
