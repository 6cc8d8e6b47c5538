// A file that comes from outside (a mail packet), opened for reading only. The open never
// blocks on a pipe or device put in its place, only a regular file is taken, and bytes are read
// at any offset, so a file of any size is walked a block at a time without holding it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/files/file_descriptor.h"

namespace platform {

class ReadOnlyFile {
 public:
  // A directory whose files are opened by name (host_path empty: the current directory), so
  // that a scan of thousands of its files does not walk its path again for each. One that
  // cannot be opened throws Failure.
  static FileDescriptor OpenDirectory(const std::string& host_path);
  // The file name of directory. No value when it is something other than a regular file (a
  // directory, a pipe, a device). A file that cannot be opened or examined throws Failure,
  // naming host_path.
  static std::optional<ReadOnlyFile> OpenRegularFile(const FileDescriptor& directory,
                                                     const std::string& name,
                                                     const std::string& host_path);

  // The length when the file was opened: a file still being written is read as far as it was.
  int64_t length_bytes() const { return length_bytes_; }
  // Copies up to out.size() bytes from offset on; fewer only at the length above.
  size_t CopyAt(int64_t offset, std::span<uint8_t> out) const;
  const std::string& host_path() const { return host_path_; }

 private:
  ReadOnlyFile(FileDescriptor file, int64_t length_bytes, std::string host_path);
  FileDescriptor file_;
  int64_t length_bytes_ = 0;
  std::string host_path_;
};

}  // namespace platform
