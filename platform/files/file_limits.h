// Files the programs refuse to use: one larger than any file of its kind can be (a damaged file,
// or another file under its name), or one whose contents no run of the system leaves behind. The
// failure names the file and says what is wrong with it, where the failure screen and the report
// programs' error line name a file: "/srv/data/DOMAIN.DAT: 4294967296 bytes, more than 1048576".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The code of a file too large to be read: "String too long", as for AREASUM.DAT.
inline constexpr int kFileTooLarge = 15;

// The system's own small text files (DOMAIN.DAT, POINTNET.DAT, the report list and schedules, an
// echo-exclude list) hold a few kilobytes; none comes near this.
inline constexpr int64_t kSmallFileMostBytes = int64_t{1} << 20;

// Throws Failure(code) naming host_path, with what as its remark.
[[noreturn]] void ThrowUnusableFile(int code, const std::string& host_path, std::string_view what);

// A file of length_bytes that may hold at most most_bytes is refused (kFileTooLarge) before any
// of it is read.
void CheckFileSize(const std::string& host_path, int64_t length_bytes, int64_t most_bytes);

// ReadWholeFile and ReadTextLines of a file that holds at most kSmallFileMostBytes: a larger one
// is refused without being read.
std::string ReadSmallFile(std::string_view dos_name);
std::vector<std::string> ReadSmallTextLines(std::string_view dos_name);

}  // namespace platform
