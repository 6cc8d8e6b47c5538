// The one failure type of the system: a failure code as the screens and the log know it.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Codes shown by the failure screen; they keep the numbers the system's users know.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kNotSupported = 73;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

class Failure : public std::runtime_error {
 public:
  // path: the file or directory the failure concerns, as the host names it; empty when none.
  // remark: where in it and what is wrong, for the operator ("damaged at byte 17"); empty when
  // the path says enough.
  Failure(int code, const std::string& detail, std::string path = {}, std::string remark = {});
  int code() const { return code_; }
  const std::string& path() const { return path_; }
  const std::string& remark() const { return remark_; }
  // What the error line or screen names: the path, then ": " and the remark when there is one.
  std::string Subject() const;

 private:
  int code_;
  std::string path_;
  std::string remark_;
};

// ENOENT 53, ENOTDIR 76, ENOSPC 61, EACCES/EPERM 70, EMFILE 67, EIO 57, anything else 75.
int FailureCodeFromErrno(int error_number);

// Throws the failure for errno, naming the operation and the host path in its detail. Its path
// is the file, or, when a directory on the way is missing, that directory with a trailing "/".
[[noreturn]] void ThrowErrnoFailure(int error_number, const std::string& operation,
                                    const std::string& host_path);

}  // namespace platform
