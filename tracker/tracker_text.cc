#include "tracker/tracker_text.h"

namespace tracker {

std::string ShownText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    auto byte = static_cast<unsigned char>(c);
    // 128-159 count too: some terminals take 155 as the start of a command.
    if (byte < 32 || (byte >= 127 && byte < 160)) c = '?';
  }
  return shown;
}

}  // namespace tracker
