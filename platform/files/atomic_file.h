// Files that must not be lost are written whole to a temporary file beside them, flushed to
// disk, and renamed over the old one: a crash leaves either the old or the new file.
#pragma once

#include <string_view>

namespace platform {

// The one way a file is replaced whole. The temporary is created here, exclusively, under a fresh
// name beside the file (a link is followed to the file it names): "<name>.new~" and six more
// characters. A failure at any step removes it again and leaves the old file as it was; only a
// run killed outright between its creation and the rename leaves it behind.
void ReplaceFile(std::string_view dos_name, std::string_view bytes);

// Creates dos_name with bytes, flushed, only when no file of that name exists: returns false
// and touches nothing when one does. A failure leaves no partial file behind.
bool CreateFileExclusively(std::string_view dos_name, std::string_view bytes);

}  // namespace platform
