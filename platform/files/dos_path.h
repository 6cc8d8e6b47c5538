// DOS-style file names on Linux. The system builds names as it always did (data directory +
// 8.3 name, backslashes, perhaps a drive letter); they become host paths only when a file is
// opened, matching each existing component case-blind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "\" becomes "/", a leading drive letter ("C:") is dropped, and every component that does not
// exist with its exact case takes the one entry of its directory that matches it case-blind.
// Components that match nothing stay as given (a new file is created with the name as given).
std::string HostPath(std::string_view dos_name);

// The directory part of a DOS name, separator included ("C:\NODELIST\" of
// "C:\NODELIST\NODELIST.*"); empty when the name has none.
std::string DosDirectoryPart(std::string_view dos_name);

// DOS wildcard match of one file name, case-blind: "*" any run, "?" any one character; a
// pattern "NAME.*" also matches "NAME" without an extension.
bool MatchesWildcard(std::string_view pattern, std::string_view file_name);

// The regular files matching the name part of dos_pattern in its directory, case-blind, in name
// order. Returns the names as found on disk, without the directory. A directory that does not
// exist gives no names.
std::vector<std::string> FindMatchingFiles(std::string_view dos_pattern);

bool FileExists(std::string_view dos_name);  // a regular file
bool DirectoryExists(std::string_view dos_name);
// Length in bytes; -1 when the file does not exist.
int64_t FileLength(std::string_view dos_name);
// Missing files are no failure.
void DeleteFileIfPresent(std::string_view dos_name);
void RenameFile(std::string_view from_dos_name, std::string_view to_dos_name);
// Renames only while no file of the new name exists, in one step that no other process can come
// between: false, with nothing renamed, when one does.
bool RenameFileIfFree(std::string_view from_dos_name, std::string_view to_dos_name);

}  // namespace platform
