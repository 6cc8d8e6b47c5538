/*
 * Maps record numbers to byte offsets, (n - 1) times record_size, and does every read and write
 * with pread or WriteWhole at an explicit offset, so the descriptor's position is never relied on.
 * Creating, writing, truncating and flushing pass through the file fault seam. The length is read
 * fresh with fstat on each call, so RecordCount follows every write.
 */
#include "platform/files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/file_faults.h"

namespace platform {

RecordFile::RecordFile(std::string_view dos_name, int64_t record_size, Mode mode)
    : record_size_(record_size), host_path_(HostPath(dos_name)) {
  Open(mode);
}

// The unnamed bool only tells this private constructor apart from the public one that takes a
// dos_name.
RecordFile::RecordFile(std::string host_path, int64_t record_size, Mode mode, bool)
    : record_size_(record_size), host_path_(std::move(host_path)) {
  Open(mode);
}

RecordFile RecordFile::AtHostPath(std::string host_path, int64_t record_size, Mode mode) {
  return RecordFile(std::move(host_path), record_size, mode, true);
}

void RecordFile::Open(Mode mode) {
  if (mode == Mode::kReadOrCreate) {
    file_ = FileDescriptor(open(host_path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (file_.is_open()) return;
    // Only a missing file falls through to be created read-write; any other refusal, such as no
    // permission, is thrown.
    if (errno != ENOENT) ThrowErrnoFailure(errno, "open", host_path_);
    mode = Mode::kOpenOrCreate;
  }
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kOpenOrCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case Mode::kCreateEmpty:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case Mode::kReadOnly:
    case Mode::kReadOrCreate:
      flags |= O_RDONLY;
      break;
  }
  // Opening that makes or empties a file changes it; opening an existing one does not.
  const bool creates =
      mode == Mode::kCreateEmpty || (mode == Mode::kOpenOrCreate && ActiveFileFaults() != nullptr &&
                                     access(host_path_.c_str(), F_OK) != 0);
  if (!(creates && FileFaultFailsCall(FileOperation::kCreate, host_path_))) {
    file_ = FileDescriptor(open(host_path_.c_str(), flags, 0644));
  }
  // At a planned failure open is skipped, file_ stays closed and errno holds the planned error, so
  // this same throw reports it.
  if (!file_.is_open()) ThrowErrnoFailure(errno, "open", host_path_);
}

int64_t RecordFile::length_bytes() const {
  struct stat info;
  if (fstat(file_.get(), &info) != 0) ThrowErrnoFailure(errno, "stat", host_path_);
  return static_cast<int64_t>(info.st_size);
}

bool RecordFile::ReadRecord(int64_t record_number, std::span<uint8_t> out) const {
  if (record_number < 1) throw Failure(kBadRecordNumber, "record 0 of " + host_path_);
  int64_t got = ReadBytes((record_number - 1) * record_size_,
                          out.subspan(0, std::min<size_t>(out.size(), size_t(record_size_))));
  // True when any byte of the record exists: with record_size 4 and a 14-byte file, record 4 reads
  // 2 bytes plus zeros and still returns true.
  return got > 0;
}

void RecordFile::WriteRecord(int64_t record_number, std::span<const uint8_t> bytes) {
  if (record_number < 1) throw Failure(kBadRecordNumber, "record 0 of " + host_path_);
  // Bytes beyond record_size are dropped; fewer bytes leave the rest of the record as it was.
  WriteBytes((record_number - 1) * record_size_,
             bytes.subspan(0, std::min<size_t>(bytes.size(), size_t(record_size_))));
}

int64_t RecordFile::ReadBytes(int64_t offset, std::span<uint8_t> out) const {
  size_t done = 0;
  while (done < out.size()) {
    ssize_t got = pread(file_.get(), out.data() + done, out.size() - done,
                        static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrnoFailure(errno, "read", host_path_);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  // Zero-filling makes a short read look like a record of zeros to callers that ignore the count.
  if (done < out.size()) std::memset(out.data() + done, 0, out.size() - done);
  return static_cast<int64_t>(done);
}

void RecordFile::WriteBytes(int64_t offset, std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (int error = WriteWhole(file_, FileOperation::kWrite, host_path_, text, offset)) {
    ThrowErrnoFailure(error, "write", host_path_);
  }
}

void RecordFile::ForEachRecord(
    int64_t records_per_read, const std::function<void(int64_t, std::span<uint8_t>)>& visit) const {
  const int64_t count = RecordCount();
  std::vector<uint8_t> block;
  for (int64_t first = 1; first <= count; first += records_per_read) {
    // With 10 records read 4 at a time the blocks hold records 1 to 4, 5 to 8 and 9 to 10;
    // records_per_read must be at least 1 for the loop to advance.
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
  if (FileFaultFailsCall(FileOperation::kTruncate, host_path_) ||
      ftruncate(file_.get(), static_cast<off_t>(length)) != 0) {
    ThrowErrnoFailure(errno, "truncate", host_path_);
  }
}

void RecordFile::Sync() {
  if (FileFaultFailsCall(FileOperation::kSync, host_path_) || fsync(file_.get()) != 0) {
    ThrowErrnoFailure(errno, "flush", host_path_);
  }
}

// Its result is not checked, and it is not counted as an operation of the fault seam.
void RecordFile::StartWriteBack(int64_t offset, int64_t length) {
  // A hint: where the file system cannot, the later flush does all the work.
  sync_file_range(file_.get(), static_cast<off_t>(offset), static_cast<off_t>(length),
                  SYNC_FILE_RANGE_WRITE);
}

}  // namespace platform
