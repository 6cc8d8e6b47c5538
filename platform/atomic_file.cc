/*
 * Writes files so that a crash leaves either the old or the new contents. The bytes go to a
 * freshly created temporary beside the real target, found by following links; they are flushed
 * when asked, and the temporary is renamed over the target, followed by a sync of the directory.
 * Derived files are left alone when unchanged, written in place when empty, and otherwise go
 * through the same path without flushing. Before each step the file-fault seam is consulted, and
 * it may fail the step, stop it or tear it. Each error path closes the descriptor and removes the
 * partial file before throwing Failure.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_faults.h"

namespace platform {

namespace {

// CheckFileWrite returns how many bytes may be written. When that is fewer than asked, only that
// prefix is written and FinishTornWrite ends the write as a crash would, leaving the partial file
// on disk.
void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  const size_t allowed = CheckFileWrite(FileOperation::kWrite, path, bytes.size());
  const bool torn = allowed < bytes.size();
  bytes = bytes.substr(0, allowed);
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // An interrupted write is retried, and a short write loops on the remainder.
      if (errno == EINTR) continue;
      int error = errno;
      close(fd);
      unlink(path.c_str());
      ThrowErrnoFailure(error, "write", path);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (torn) {
    close(fd);
    ActiveFileFaults()->FinishTornWrite(FileOperation::kWrite, path);
  }
}

// Makes the rename itself durable.
void SyncDirectoryOf(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  // The directory keeps its trailing slash: "/d/X.DAT" gives "/d/". A bare name gives ".".
  std::string directory = slash == std::string::npos ? "." : host_path.substr(0, slash + 1);
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The file a name stands for: a symbolic link is followed to the file it names, so that the
// file is replaced and the link stays a link. A dangling link names the file still to be made.
std::string ResolveLinks(const std::string& host_path) {
  std::string path = host_path;
  // As many links as the kernel follows before it gives up (ELOOP).
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    // readlink does not add a terminator. The buffer is sized from st_size, or 4096 when that is
    // reported as 0, plus one byte, and is then cut to the length readlink returned.
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) ThrowErrnoFailure(errno, "readlink", path);
    link.resize(static_cast<size_t>(length));
    // A relative link is resolved against the directory of the link itself. "/t/LINK1" holding
    // "real/A.DAT" becomes "/t/real/A.DAT".
    if (!link.empty() && link.front() != '/') {
      size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = link;
  }
  ThrowErrnoFailure(ELOOP, "readlink", host_path);
}

// The permission bits the new file takes: the old file's, or those a file created afresh gets.
mode_t ModeForReplacement(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and restored at once. With a mask
  // of 077 the result is 0644 & ~077 = 0600.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0644 & ~mask);
}

// The temporary beside the target, made fresh: whatever stands under its name (a leftover of a
// crash, or a link someone planted) is removed, not followed, and the name is created
// exclusively.
int CreateTemporary(const std::string& target, std::string& temporary) {
  temporary = target + ".new~";
  CheckFileFault(FileOperation::kCreate, temporary);
  if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    ThrowErrnoFailure(errno, "remove", temporary);
  }
  // O_EXCL together with O_NOFOLLOW makes creation fail, rather than follow a link, if something
  // reappears under the name after the unlink above.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) ThrowErrnoFailure(errno, "create", temporary);
  return fd;
}

void WriteAndRename(std::string_view dos_name, std::string_view bytes, bool flush) {
  const std::string target = ResolveLinks(HostPath(dos_name));
  const mode_t mode = ModeForReplacement(target);
  std::string temporary;
  int fd = CreateTemporary(target, temporary);
  // The temporary is created as 0600 and then given the final mode before any bytes are written.
  // fchmod is not subject to the umask.
  if (fchmod(fd, mode) != 0) {
    int error = errno;
    close(fd);
    unlink(temporary.c_str());
    ThrowErrnoFailure(error, "chmod", temporary);
  }
  WriteAll(fd, bytes, temporary);
  if (flush) CheckFileFault(FileOperation::kSync, temporary);
  // flush=false (derived files) skips both fsync and the directory sync. A failing close is still
  // reported.
  if ((flush && fsync(fd) != 0) || close(fd) != 0) {
    int error = errno;
    unlink(temporary.c_str());
    ThrowErrnoFailure(error, "flush", temporary);
  }
  CheckFileFault(FileOperation::kRename, temporary);
  // The temporary lies in the target's own directory, so the rename stays on one file system.
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    int error = errno;
    unlink(temporary.c_str());
    ThrowErrnoFailure(error, "rename", temporary);
  }
  if (flush) SyncDirectoryOf(target);
}

}  // namespace

void ReplaceFile(std::string_view dos_name, std::string_view bytes) {
  WriteAndRename(dos_name, bytes, true);
}

// The target is opened by its own name here, without following links. Only WriteAndRename resolves
// them.
void ReplaceDerivedFile(std::string_view dos_name, std::string_view bytes) {
  std::string target = HostPath(dos_name);
  int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) ThrowErrnoFailure(errno, "open", target);
    WriteAndRename(dos_name, bytes, false);
    return;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    ThrowErrnoFailure(error, "stat", target);
  }
  const auto length = static_cast<size_t>(info.st_size);
  // When the size and the bytes match, the file keeps its inode and contents. A short pread falls
  // through to a rewrite.
  if (length == bytes.size() && length > 0) {
    std::string current(length, '\0');
    ssize_t got = pread(fd, current.data(), length, 0);
    if (got == static_cast<ssize_t>(length) && current == bytes) {
      close(fd);
      return;
    }
  }
  // Empty bytes over an empty file also land here: nothing is written and the file is only closed.
  if (length == 0) {
    // An empty file holds nothing a crash could lose.
    WriteAll(fd, bytes, target);
    if (close(fd) != 0) ThrowErrnoFailure(errno, "close", target);
    return;
  }
  close(fd);
  WriteAndRename(dos_name, bytes, false);
}

bool CreateFileExclusively(std::string_view dos_name, std::string_view bytes) {
  std::string path = HostPath(dos_name);
  CheckFileFault(FileOperation::kCreate, path);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    ThrowErrnoFailure(errno, "create", path);
  }
  // Whatever fails from here on takes the half-made file away again.
  auto fail = [&](int error, const char* operation) {
    close(fd);
    unlink(path.c_str());
    ThrowErrnoFailure(error, operation, path);
  };
  // Write errors and fault-seam Failures are caught here; the file is closed and removed, and the
  // exception is rethrown. It returns false only when the name already exists.
  try {
    const size_t allowed = CheckFileWrite(FileOperation::kWrite, path, bytes.size());
    std::string_view rest = bytes.substr(0, allowed);
    while (!rest.empty()) {
      ssize_t written = write(fd, rest.data(), rest.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        ThrowErrnoFailure(errno, "write", path);
      }
      rest.remove_prefix(static_cast<size_t>(written));
    }
    if (allowed < bytes.size()) {
      close(fd);
      ActiveFileFaults()->FinishTornWrite(FileOperation::kWrite, path);
    }
    CheckFileFault(FileOperation::kSync, path);
  } catch (const Failure&) {
    close(fd);
    unlink(path.c_str());
    throw;
  }
  // fsync comes before close so that true is returned only for data on disk.
  if (fsync(fd) != 0) fail(errno, "flush");
  if (close(fd) != 0) {
    int error = errno;
    unlink(path.c_str());
    ThrowErrnoFailure(error, "close", path);
  }
  return true;
}

void ReplaceFileByRename(std::string_view from_dos_name, std::string_view to_dos_name) {
  std::string from = HostPath(from_dos_name);
  std::string to = HostPath(to_dos_name);
  CheckFileFault(FileOperation::kRename, from);
  // Neither name goes through link resolution, so a link standing at `to` is itself replaced.
  if (rename(from.c_str(), to.c_str()) != 0) ThrowErrnoFailure(errno, "rename", from);
  SyncDirectoryOf(to);
}

void SyncFile(std::string_view dos_name) {
  std::string path = HostPath(dos_name);
  CheckFileFault(FileOperation::kSync, path);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrnoFailure(errno, "open", path);
  int result = fsync(fd);
  // errno is saved before close, which could overwrite it.
  int error = errno;
  close(fd);
  if (result != 0) ThrowErrnoFailure(error, "flush", path);
}

}  // namespace platform
