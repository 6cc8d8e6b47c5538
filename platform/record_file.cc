/*
 * Gives fixed-size, 1-based records of a DOS-named file, stored at offset (n - 1) × record_size.
 * Opening picks create, truncate, fresh-create or read-only semantics and consults the active file
 * faults before creating, deleting, writing, truncating or syncing. Reads past the end fill with
 * zeros and report how much was real. Writes go through pwrite and may be cut short by a
 * torn-write fault. Each operation throws on a system error, carrying the host path.
 */
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_faults.h"

namespace platform {

RecordFile::RecordFile(std::string_view dos_name, int64_t record_size, Mode mode)
    : record_size_(record_size), host_path_(HostPath(dos_name)) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kOpenOrCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case Mode::kCreateEmpty:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case Mode::kCreateFresh:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
    case Mode::kReadOnly:
      flags |= O_RDONLY;
      break;
  }
  // The create fault is checked only when faults are active and a file will actually come into
  // being: always for the two create modes, and for kOpenOrCreate only when the path does not
  // exist yet. The access call runs only when faults are active.
  if (mode != Mode::kReadOnly && ActiveFileFaults() != nullptr &&
      (mode == Mode::kCreateEmpty || mode == Mode::kCreateFresh ||
       access(host_path_.c_str(), F_OK) != 0)) {
    CheckFileFault(FileOperation::kCreate, host_path_);
  }
  struct stat existing;
  // lstat sees a symbolic link itself, not its target, so whatever stands under the name is
  // removed. O_EXCL with O_NOFOLLOW then makes the open fail, rather than follow, if something
  // reappears under the name before open. ENOENT is tolerated because the entry may vanish between
  // lstat and unlink.
  if (mode == Mode::kCreateFresh && lstat(host_path_.c_str(), &existing) == 0) {
    CheckFileFault(FileOperation::kDelete, host_path_);
    if (unlink(host_path_.c_str()) != 0 && errno != ENOENT) {
      ThrowErrnoFailure(errno, "remove", host_path_);
    }
  }
  // The 0644 permission applies only when this open creates the file.
  fd_ = open(host_path_.c_str(), flags, 0644);
  if (fd_ < 0) ThrowErrnoFailure(errno, "open", host_path_);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) close(fd_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), record_size_(other.record_size_), host_path_(std::move(other.host_path_)) {
  other.fd_ = -1;
}

int64_t RecordFile::length_bytes() const {
  struct stat info;
  if (fstat(fd_, &info) != 0) ThrowErrnoFailure(errno, "stat", host_path_);
  return static_cast<int64_t>(info.st_size);
}

// Reads at most record_size bytes into out. With a record size of 4, record 3 starts at byte 8. A
// record wholly past the end returns false with out zeroed. A partial tail returns true, with its
// missing bytes zeroed.
bool RecordFile::ReadRecord(int64_t record_number, std::span<uint8_t> out) const {
  if (record_number < 1) throw Failure(kBadRecordNumber, "record 0 of " + host_path_);
  int64_t got = ReadBytes((record_number - 1) * record_size_,
                          out.subspan(0, std::min<size_t>(out.size(), size_t(record_size_))));
  return got > 0;
}

void RecordFile::WriteRecord(int64_t record_number, std::span<const uint8_t> bytes) {
  if (record_number < 1) throw Failure(kBadRecordNumber, "record 0 of " + host_path_);
  WriteBytes((record_number - 1) * record_size_,
             bytes.subspan(0, std::min<size_t>(bytes.size(), size_t(record_size_))));
}

int64_t RecordFile::ReadBytes(int64_t offset, std::span<uint8_t> out) const {
  size_t done = 0;
  while (done < out.size()) {
    ssize_t got = pread(fd_, out.data() + done, out.size() - done,
                        static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrnoFailure(errno, "read", host_path_);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  // Bytes past the end of the file read as zeros, so a gap left by writing a later record reads
  // back as a zero record.
  if (done < out.size()) std::memset(out.data() + done, 0, out.size() - done);
  return static_cast<int64_t>(done);
}

void RecordFile::WriteBytes(int64_t offset, std::span<const uint8_t> bytes) {
  // The fault check returns how many bytes may be written. Only that prefix is written, and a
  // shorter count is reported to the active faults as a torn write once the prefix is on disk.
  const size_t allowed = CheckFileWrite(FileOperation::kWrite, host_path_, bytes.size());
  const bool torn = allowed < bytes.size();
  bytes = bytes.subspan(0, allowed);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = pwrite(fd_, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrnoFailure(errno, "write", host_path_);
    }
    done += static_cast<size_t>(written);
  }
  if (torn) ActiveFileFaults()->FinishTornWrite(FileOperation::kWrite, host_path_);
}

void RecordFile::ForEachRecord(
    int64_t records_per_read, const std::function<void(int64_t, std::span<uint8_t>)>& visit) const {
  const int64_t count = RecordCount();
  std::vector<uint8_t> block;
  // Records are read in blocks of records_per_read, and the last block is shortened. For example,
  // 10 records read 4 at a time give blocks starting at 1, 5 and 9, holding 4, 4 and 2 records.
  // Each span passed to visit points into the shared block and is valid only during that call.
  for (int64_t first = 1; first <= count; first += records_per_read) {
    const int64_t records = std::min(records_per_read, count - first + 1);
    block.resize(static_cast<size_t>(records * record_size_));
    ReadBytes((first - 1) * record_size_, block);
    for (int64_t i = 0; i < records; ++i) {
      visit(first + i, std::span<uint8_t>(block).subspan(static_cast<size_t>(i * record_size_),
                                                         static_cast<size_t>(record_size_)));
    }
  }
}

void RecordFile::Truncate(int64_t length) {
  CheckFileFault(FileOperation::kTruncate, host_path_);
  if (ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    ThrowErrnoFailure(errno, "truncate", host_path_);
  }
}

void RecordFile::Sync() {
  CheckFileFault(FileOperation::kSync, host_path_);
  if (fsync(fd_) != 0) ThrowErrnoFailure(errno, "flush", host_path_);
}

}  // namespace platform
