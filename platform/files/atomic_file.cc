#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_faults.h"
#include "platform/files/removed_on_signal.h"

namespace platform {

namespace {

// A file this run created, open for writing. Unless Keep() is called it is removed again when it
// goes out of scope, whichever way that happens, a signal that ends the program included: the
// only files the platform removes on its own are ones it made itself a moment before, never one
// that merely stands under a name it uses.
class NewFile {
 public:
  // Creates path exclusively, never through a link: nothing when a file of that name exists.
  // Any other failure throws.
  static bool CreateExclusively(const std::string& path, mode_t mode, NewFile& made) {
    const EndingSignalsHeld held;
    int fd = -1;
    if (!FileFaultFailsCall(FileOperation::kCreate, path)) {
      fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    if (fd < 0) {
      if (errno == EEXIST) return false;
      ThrowErrnoFailure(errno, "create", path);
    }
    made.Own(FileDescriptor(fd), path);
    return true;
  }

  // The temporary of a write-then-rename beside target: a fresh name, made here and now
  // (target + ".new~" + six characters), so no leftover and no planted link is ever written
  // through or removed.
  static void CreateTemporary(const std::string& target, NewFile& made) {
    std::string path = target + ".new~XXXXXX";
    const EndingSignalsHeld held;
    int fd = -1;
    if (!FileFaultFailsCall(FileOperation::kCreate, path)) fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) ThrowErrnoFailure(errno, "create", target);
    made.Own(FileDescriptor(fd), path);
  }

  NewFile() = default;
  ~NewFile() {
    if (path_.empty()) return;
    const int saved = errno;
    unlink(path_.c_str());
    errno = saved;
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  FileDescriptor& file() { return file_; }
  const std::string& path() const { return path_; }
  // The file stays: it was renamed into place, or is the result itself.
  void Keep() {
    path_.clear();
    removed_on_signal_.reset();
  }

 private:
  void Own(FileDescriptor file, std::string path) {
    file_ = std::move(file);
    path_ = std::move(path);
    removed_on_signal_.emplace(path_);
  }
  FileDescriptor file_;
  std::string path_;
  // Declared last, so that it ends after the destructor has removed the file.
  std::optional<RemovedOnSignal> removed_on_signal_;
};

// Makes the rename itself durable.
void SyncDirectoryOf(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : host_path.substr(0, slash + 1);
  FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.is_open()) fsync(fd.get());
}

// The file a name stands for: a symbolic link is followed to the file it names, so that the
// file is replaced and the link stays a link. A dangling link names the file still to be made.
std::string ResolveLinks(const std::string& host_path) {
  std::string path = host_path;
  // As many links as the kernel follows before it gives up (ELOOP).
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) ThrowErrnoFailure(errno, "readlink", path);
    link.resize(static_cast<size_t>(length));
    if (!link.empty() && link.front() != '/') {
      size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = link;
  }
  ThrowErrnoFailure(ELOOP, "readlink", host_path);
}

// What the new file takes over from the old one.
struct OldFile {
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

OldFile OldFileAt(const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) != 0) return {};
  return {true, static_cast<mode_t>(info.st_mode & 07777), info.st_uid, info.st_gid};
}

// The permission bits a file created afresh gets.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0644 & ~mask);
}

// A file two users share (a mailer's and a billing user's AREASUM.DAT) must stay theirs: the new
// file gets the old one's owner and group. Only root may give a file to another owner; any user
// may give it a group of their own. What cannot be kept is left as the kernel made it: the old
// file's permission bits, kept below, still grant everyone else what they granted before.
void KeepOwnerAndGroup(const FileDescriptor& file, const OldFile& old) {
  struct stat made;
  if (fstat(file.get(), &made) != 0) return;
  if (made.st_uid == old.owner && made.st_gid == old.group) return;
  if (fchown(file.get(), old.owner, old.group) == 0) return;
  if (made.st_gid != old.group) (void)fchown(file.get(), static_cast<uid_t>(-1), old.group);
}

// Every step's failure throws; the temporary goes with the stack, so a failure at any step leaves
// the old file as it was and nothing beside it. A failure names the file being replaced: the
// temporary is gone by the time anyone reads the message.
void WriteAndRename(std::string_view dos_name, std::string_view bytes) {
  const std::string target = ResolveLinks(HostPath(dos_name));
  const OldFile old = OldFileAt(target);
  NewFile temporary;
  NewFile::CreateTemporary(target, temporary);
  const std::string& path = temporary.path();
  if (old.exists) KeepOwnerAndGroup(temporary.file(), old);
  if (fchmod(temporary.file().get(), old.exists ? old.mode : NewFileMode()) != 0) {
    ThrowErrnoFailure(errno, "chmod", target);
  }
  if (int error = WriteWhole(temporary.file(), FileOperation::kWrite, path, bytes)) {
    ThrowErrnoFailure(error, "write", target);
  }
  if (FileFaultFailsCall(FileOperation::kSync, path) || fsync(temporary.file().get()) != 0) {
    ThrowErrnoFailure(errno, "flush", target);
  }
  if (temporary.file().Close() != 0) ThrowErrnoFailure(errno, "flush", target);
  if (FileFaultFailsCall(FileOperation::kRename, path) ||
      rename(path.c_str(), target.c_str()) != 0) {
    ThrowErrnoFailure(errno, "rename", target);
  }
  temporary.Keep();
  SyncDirectoryOf(target);
}

}  // namespace

void ReplaceFile(std::string_view dos_name, std::string_view bytes) {
  WriteAndRename(dos_name, bytes);
}

bool CreateFileExclusively(std::string_view dos_name, std::string_view bytes) {
  const std::string path = HostPath(dos_name);
  NewFile made;
  if (!NewFile::CreateExclusively(path, 0644, made)) return false;
  // Whatever fails from here on takes the half-made file away again.
  if (int error = WriteWhole(made.file(), FileOperation::kWrite, path, bytes)) {
    ThrowErrnoFailure(error, "write", path);
  }
  if (FileFaultFailsCall(FileOperation::kSync, path) || fsync(made.file().get()) != 0) {
    ThrowErrnoFailure(errno, "flush", path);
  }
  if (made.file().Close() != 0) ThrowErrnoFailure(errno, "close", path);
  made.Keep();
  return true;
}

}  // namespace platform
