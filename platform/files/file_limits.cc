/*
 * Refuses an oversized small file by its length before any byte is read, and builds each refusal
 * as a Failure whose message joins path and remark while also keeping the two apart.
 */
#include "platform/files/file_limits.h"

#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/text_file.h"

namespace platform {

void ThrowUnusableFile(int code, const std::string& host_path, std::string_view what) {
  throw Failure(code, host_path + ": " + std::string(what), host_path, std::string(what));
}

void CheckFileSize(const std::string& host_path, int64_t length_bytes, int64_t most_bytes) {
  // A file exactly at the limit passes; 1048577 bytes against 1048576 is refused.
  if (length_bytes <= most_bytes) return;
  ThrowUnusableFile(
      kFileTooLarge, host_path,
      std::to_string(length_bytes) + " bytes, more than " + std::to_string(most_bytes));
}

std::string ReadSmallFile(std::string_view dos_name) {
  CheckFileSize(HostPath(dos_name), FileLength(dos_name), kSmallFileMostBytes);
  return ReadWholeFile(dos_name);
}

std::vector<std::string> ReadSmallTextLines(std::string_view dos_name) {
  return SplitTextLines(ReadSmallFile(dos_name));
}

}  // namespace platform
