// The process environment: the programs read their settings (the data directory in TALLYMAN)
// through here, so no other folder calls the C library for it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of the variable; nothing when it is not set (an empty value is a value).
std::optional<std::string> EnvironmentVariable(const std::string& name);

}  // namespace platform
