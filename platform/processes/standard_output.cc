/*
 * Passes bytes to stdout through the C library's buffer, skipping empty writes, and flushes that
 * buffer when asked.
 */
#include "platform/processes/standard_output.h"

#include <cstdio>

namespace platform {

void BufferedStandardOutput::WriteBytes(std::string_view bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void BufferedStandardOutput::Flush() { std::fflush(stdout); }

}  // namespace platform
