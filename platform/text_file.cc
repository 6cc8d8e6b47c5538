/*
 * Reads and writes text files named by DOS names, mapped to host paths through HostPath.
 * SplitTextLines cuts bytes into lines, and ReadTextLines feeds it the bytes ReadWholeFile reads
 * to end of file. Every append goes through AppendEntry, which writes one entry with a single
 * write on a descriptor opened with O_APPEND, lets the file-fault hooks shorten or fail that
 * write, and cuts back a part written short. AppendBytes opens and closes the file on each call,
 * while AppendFile opens on its first Append and keeps the descriptor and host path until Close.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_descriptor.h"
#include "platform/file_faults.h"

namespace platform {

namespace {

// The byte 0x1A ends the text: it and everything after it are ignored.
constexpr char kEndOfText = 0x1A;

}  // namespace

// Example: "a\r\n\r\nb" gives "a", "" and "b"; a final LF starts no empty line, because the loop
// stops once start reaches the end.
std::vector<std::string> SplitTextLines(std::string_view bytes) {
  size_t end = bytes.find(kEndOfText);
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t newline = bytes.find('\n', start);
    size_t stop = newline == std::string_view::npos ? bytes.size() : newline;
    size_t text_end = stop;
    // The text_end > start check keeps an empty line from reaching back before its start; only a
    // CR right before the LF or the end is dropped.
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
  // Reads in 64 KiB pieces until read returns 0, retrying a read cut short by a signal.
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

// The CRLF is added before the call, so the line and its ending go to the file as one entry in one
// write.
void AppendTextLine(std::string_view dos_name, std::string_view line) {
  std::string entry(line);
  entry += "\r\n";
  AppendBytes(dos_name, entry);
}

namespace {

// One entry with one write; a write that stores only a part of it is cut back off.
void AppendEntry(const FileDescriptor& file, const std::string& path, std::string_view bytes) {
  // A negative allowance skips the write below, so written stays -1 and the call throws with the
  // current errno.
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
  // Example: a 10-byte entry of which 6 bytes land, leaving the position at 106, is truncated back
  // to 100.
  if (static_cast<size_t>(written) != bytes.size()) {
    // The part written ends where the file position now stands; what lay before it is the old
    // file, whatever another appender added meanwhile.
    off_t end = lseek(file.get(), 0, SEEK_CUR);
    // When lseek fails, nothing is truncated and only the ENOSPC failure is thrown.
    if (end >= 0 && (FileFaultFailsCall(FileOperation::kTruncate, path) ||
                     ftruncate(file.get(), end - written) != 0)) {
      ThrowErrnoFailure(errno, "truncate", path);
    }
    ThrowErrnoFailure(ENOSPC, "write", path);
  }
}

// O_APPEND makes every write land at the current end of the file; a missing file is created with
// mode 0644.
FileDescriptor OpenForAppending(const std::string& path) {
  FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (!file.is_open()) ThrowErrnoFailure(errno, "open", path);
  return file;
}

}  // namespace

// A failing close is thrown too, after the entry has been written.
void AppendBytes(std::string_view dos_name, std::string_view bytes) {
  std::string path = HostPath(dos_name);
  FileDescriptor file = OpenForAppending(path);
  AppendEntry(file, path, bytes);
  if (file.Close() != 0) ThrowErrnoFailure(errno, "close", path);
}

// The host path is kept so that later failures name the same path the descriptor was opened with.
void AppendFile::Append(std::string_view bytes) {
  if (!file_.is_open()) {
    host_path_ = HostPath(dos_name_);
    file_ = OpenForAppending(host_path_);
  }
  AppendEntry(file_, host_path_, bytes);
}

void AppendFile::AppendLine(std::string_view line) {
  std::string entry(line);
  entry += "\r\n";
  Append(entry);
}

void AppendFile::Close() {
  if (file_.is_open() && file_.Close() != 0) ThrowErrnoFailure(errno, "close", host_path_);
}

// Every line, the last included, ends with CRLF; an empty list gives no bytes, and SplitTextLines
// gets the same lines back when none holds an LF or a 0x1A byte.
std::string JoinCrLfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace platform
