// Files that must not be lost are written whole to a temporary file beside them, flushed to
// disk, and renamed over the old one: a crash leaves either the old or the new file.
#pragma once

#include <string_view>

namespace platform {

void ReplaceFile(std::string_view dos_name, std::string_view bytes);

// Renames an already written and flushed file over its target in one step.
void ReplaceFileByRename(std::string_view from_dos_name, std::string_view to_dos_name);

// Flushes a file already written to disk.
void SyncFile(std::string_view dos_name);

}  // namespace platform
