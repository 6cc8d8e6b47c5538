#include "platform/processes/standard_output.h"

#include <cstdio>

namespace platform {

void BufferedStandardOutput::Write(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}

void BufferedStandardOutput::Flush() { std::fflush(stdout); }

}  // namespace platform
