// Files of fixed-length records, opened for one operation: records by number from 1, bytes by
// position from 0. Opening creates a missing file, as record access always did.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_descriptor.h"

namespace platform {

class RecordFile {
 public:
  // kReadOrCreate: a file that is only read is opened for reading, so one the program may not
  // write still serves; a missing one is created empty, as kOpenOrCreate creates it.
  enum class Mode { kOpenOrCreate, kCreateEmpty, kReadOnly, kReadOrCreate };

  RecordFile(std::string_view dos_name, int64_t record_size, Mode mode = Mode::kOpenOrCreate);
  // A file whose host path is known already (a directory listing found its spelling): opened
  // under that path without looking the name up again.
  static RecordFile AtHostPath(std::string host_path, int64_t record_size,
                               Mode mode = Mode::kOpenOrCreate);

  int64_t length_bytes() const;
  // Whole records only; a trailing part of a record does not count.
  int64_t RecordCount() const { return length_bytes() / record_size_; }
  int64_t record_size() const { return record_size_; }

  // Reads record_number (from 1) into out (record_size bytes). Bytes past the end of the file
  // read as zero. Returns false when the record lies wholly past the end.
  bool ReadRecord(int64_t record_number, std::span<uint8_t> out) const;
  void WriteRecord(int64_t record_number, std::span<const uint8_t> bytes);
  // Byte access from offset 0; reading past the end gives zeros and returns the bytes read.
  int64_t ReadBytes(int64_t offset, std::span<uint8_t> out) const;
  void WriteBytes(int64_t offset, std::span<const uint8_t> bytes);
  // Calls visit(record_number, bytes) for every whole record in record order, reading
  // records_per_read records at a time. visit may change the bytes it is given; they are not
  // written back.
  void ForEachRecord(int64_t records_per_read,
                     const std::function<void(int64_t, std::span<uint8_t>)>& visit) const;
  void Truncate(int64_t length_bytes);
  void Sync();
  // Starts writing the bytes from offset on (length of them) to disk and returns at once: a
  // flush later waits only for what is still on its way. Nothing is promised by it alone.
  void StartWriteBack(int64_t offset, int64_t length);

  const std::string& host_path() const { return host_path_; }
  const FileDescriptor& descriptor() const { return file_; }

 private:
  RecordFile(std::string host_path, int64_t record_size, Mode mode, bool);
  void Open(Mode mode);

  FileDescriptor file_;
  int64_t record_size_;
  std::string host_path_;
};

}  // namespace platform
