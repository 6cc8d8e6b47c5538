/*
 * Checks that a second Acquire of a held lock file returns nothing only after at least its wait,
 * and that the lock can be taken again once the first holder is destroyed.
 */
#include "platform/files/directory_lock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "testing/temp_dir.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

TEST(DirectoryLock, OneHolderAtATime) {
  testing_support::TempDir dir;
  const std::string name = dir.prefix() + "TEST.LCK";
  std::optional<DirectoryLock> first = DirectoryLock::Acquire(name, milliseconds(0));
  ASSERT_TRUE(first.has_value());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(DirectoryLock::Acquire(name, milliseconds(200)).has_value());
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200));
  first.reset();
  EXPECT_TRUE(DirectoryLock::Acquire(name, milliseconds(0)).has_value());
}

}  // namespace
}  // namespace platform
