#include "platform/terminal/shown_text.h"

namespace platform {

std::string ShownText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    auto byte = static_cast<unsigned char>(c);
    // 128-159 count too: some terminals take 155 (0x9B) as the start of a command, and 157
    // (0x9D) as that of a title.
    if (byte < 32 || (byte >= 127 && byte < 160)) c = '?';
  }
  return shown;
}

}  // namespace platform
