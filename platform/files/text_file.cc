#include "platform/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_faults.h"

namespace platform {

namespace {

constexpr char kEndOfText = 0x1A;

bool EndsInsideALine(const FileDescriptor& file) {
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || status.st_size == 0) return false;
  char last = 0;
  return pread(file.get(), &last, 1, status.st_size - 1) == 1 && last != '\n';
}

void AppendToOpenFile(const FileDescriptor& file, const std::string& path, std::string_view bytes) {
  const int64_t allowed = FileFaultWriteAllowance(FileOperation::kAppend, path, bytes.size());
  if (allowed >= 0 && static_cast<size_t>(allowed) < bytes.size()) {
    // A planned tear: half of the entry reaches the file, then the run stops.
    if (write(file.get(), bytes.data(), static_cast<size_t>(allowed)) < 0) {
      ThrowErrnoFailure(errno, "write", path);
    }
    FinishTornWrite(FileOperation::kAppend, path);
  }
  ssize_t written = -1;
  if (allowed >= 0) {
    do {
      written = write(file.get(), bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
  }
  if (written < 0) ThrowErrnoFailure(errno, "write", path);
  if (static_cast<size_t>(written) != bytes.size()) {
    // The part written ends where the file position now stands; what lay before it is the old
    // file, whatever another appender added meanwhile.
    off_t end = lseek(file.get(), 0, SEEK_CUR);
    if (end >= 0 && (FileFaultFailsCall(FileOperation::kTruncate, path) ||
                     ftruncate(file.get(), end - written) != 0)) {
      ThrowErrnoFailure(errno, "truncate", path);
    }
    ThrowErrnoFailure(ENOSPC, "write", path);
  }
}

// Read and write: a line append looks at the last byte first.
FileDescriptor OpenForAppending(const std::string& path) {
  FileDescriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (!file.is_open()) ThrowErrnoFailure(errno, "open", path);
  return file;
}

// A run stopped in the middle of an earlier append (a power cut) can leave a last line without
// its line end: it is closed first, so that it never swallows the line that follows.
std::string LineEntry(const FileDescriptor& file, std::string_view line) {
  std::string entry = EndsInsideALine(file) ? "\r\n" : "";
  entry += line;
  entry += "\r\n";
  return entry;
}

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
  AppendFile file{std::string(dos_name)};
  file.AppendLine(line);
  file.Close();
}

void AppendBytes(std::string_view dos_name, std::string_view bytes) {
  AppendFile file{std::string(dos_name)};
  file.Append(bytes);
  file.Close();
}

void AppendFile::Open() {
  host_path_ = HostPath(dos_name_);
  file_ = OpenForAppending(host_path_);
}

void AppendFile::Append(std::string_view bytes) {
  if (!file_.is_open()) Open();
  AppendToOpenFile(file_, host_path_, bytes);
}

void AppendFile::AppendLine(std::string_view line) {
  if (!file_.is_open()) {
    Open();
    // Only what this holder appends follows, each entry whole or cut back off: a line left
    // open can only stand before the first.
    AppendToOpenFile(file_, host_path_, LineEntry(file_, line));
    return;
  }
  std::string entry(line);
  entry += "\r\n";
  AppendToOpenFile(file_, host_path_, entry);
}

void AppendFile::Close() {
  if (file_.is_open() && file_.Close() != 0) ThrowErrnoFailure(errno, "close", host_path_);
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
