#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_faults.h"

namespace platform {

namespace {

constexpr char kEndOfText = 0x1A;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closing reports the last write errors of some file systems; they must not pass unseen.
  int Close() {
    int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  size_t end = bytes.find(kEndOfText);
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t newline = bytes.find('\n', start);
    size_t stop = newline == std::string_view::npos ? bytes.size() : newline;
    size_t text_end = stop;
    if (text_end > start && bytes[text_end - 1] == '\r') --text_end;
    lines.emplace_back(bytes.substr(start, text_end - start));
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return lines;
}

std::string ReadWholeFile(std::string_view dos_name) {
  std::string path = HostPath(dos_name);
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) ThrowErrnoFailure(errno, "open", path);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrnoFailure(errno, "read", path);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

std::vector<std::string> ReadTextLines(std::string_view dos_name) {
  return SplitTextLines(ReadWholeFile(dos_name));
}

void AppendTextLine(std::string_view dos_name, std::string_view line) {
  std::string path = HostPath(dos_name);
  FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (file.get() < 0) ThrowErrnoFailure(errno, "open", path);
  std::string entry(line);
  entry += "\r\n";
  const size_t allowed = CheckFileWrite(FileOperation::kAppend, path, entry.size());
  if (allowed < entry.size()) {
    if (write(file.get(), entry.data(), allowed) < 0) ThrowErrnoFailure(errno, "write", path);
    ActiveFileFaults()->FinishTornWrite(FileOperation::kAppend, path);
  }
  ssize_t written = write(file.get(), entry.data(), entry.size());
  if (written < 0) ThrowErrnoFailure(errno, "write", path);
  if (static_cast<size_t>(written) != entry.size()) ThrowErrnoFailure(ENOSPC, "write", path);
  if (file.Close() != 0) ThrowErrnoFailure(errno, "close", path);
}

void AppendBytes(std::string_view dos_name, std::string_view bytes) {
  std::string path = HostPath(dos_name);
  FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (file.get() < 0) ThrowErrnoFailure(errno, "open", path);
  const size_t allowed = CheckFileWrite(FileOperation::kAppend, path, bytes.size());
  if (allowed < bytes.size()) {
    if (write(file.get(), bytes.data(), allowed) < 0) ThrowErrnoFailure(errno, "write", path);
    ActiveFileFaults()->FinishTornWrite(FileOperation::kAppend, path);
  }
  ssize_t written;
  do {
    written = write(file.get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) ThrowErrnoFailure(errno, "write", path);
  if (static_cast<size_t>(written) != bytes.size()) {
    // The part written ends where the file position now stands; what lay before it is the old
    // file, whatever another appender added meanwhile.
    off_t end = lseek(file.get(), 0, SEEK_CUR);
    CheckFileFault(FileOperation::kTruncate, path);
    if (end >= 0 && ftruncate(file.get(), end - written) != 0) {
      ThrowErrnoFailure(errno, "truncate", path);
    }
    ThrowErrnoFailure(ENOSPC, "write", path);
  }
  if (file.Close() != 0) ThrowErrnoFailure(errno, "close", path);
}

std::string JoinCrLfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace platform
