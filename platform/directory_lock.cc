/*
 * Takes an exclusive advisory flock on a lock file, retrying without blocking every 50 ms until
 * the wait runs out. The lock is held for as long as a DirectoryLock owns the descriptor, and
 * moving the object moves the lock.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/dos_path.h"
#include "platform/failure.h"

namespace platform {

std::optional<DirectoryLock> DirectoryLock::Acquire(std::string_view lock_file_dos_name,
                                                    std::chrono::milliseconds wait) {
  std::string path = HostPath(lock_file_dos_name);
  // Close-on-exec: a report program started by the holder must not keep the lock alive.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) ThrowErrnoFailure(errno, "lock", path);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      int error = errno;
      close(fd);
      ThrowErrnoFailure(error, "lock", path);
    }
    // With a zero wait the lock is tried exactly once before nullopt is returned.
    if (std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return DirectoryLock(fd, std::move(path));
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) close(fd_);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : fd_(other.fd_), host_path_(std::move(other.host_path_)) {
  // Setting -1 keeps the moved-from destructor from closing the lock.
  other.fd_ = -1;
}

}  // namespace platform
