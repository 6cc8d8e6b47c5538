// Run-time failure codes the tracker raises itself, besides the file codes of
// platform/files/failure.h. The error line shows them as numbers, so they keep the values the old
// run-time gave them.
#pragma once

namespace tracker {

inline constexpr int kDivisionByZero = 11;
// A traffic data file larger than this system ever writes.
inline constexpr int kStringTooLong = 15;
inline constexpr int kInternalError = 51;

}  // namespace tracker
