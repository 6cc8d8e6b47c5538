/*
 * Opens the lock file and retries a non-blocking exclusive flock every 50 ms until it is taken or
 * the wait has passed. The open descriptor moves into the returned DirectoryLock, so the lock
 * lasts as long as that object.
 */
#include "platform/files/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/files/dos_path.h"
#include "platform/files/failure.h"

namespace platform {

std::optional<DirectoryLock> DirectoryLock::Acquire(std::string_view lock_file_dos_name,
                                                    std::chrono::milliseconds wait) {
  std::string path = HostPath(lock_file_dos_name);
  // Close-on-exec: a report program started by the holder must not keep the lock alive.
  FileDescriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!file.is_open()) ThrowErrnoFailure(errno, "lock", path);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) ThrowErrnoFailure(errno, "lock", path);
    // The deadline is checked only after a refused try, so a wait of zero still makes one attempt;
    // EINTR is treated like a refusal and tried again.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return DirectoryLock(std::move(file), std::move(path));
}

}  // namespace platform
