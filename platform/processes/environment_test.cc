/*
 * Checks that EnvironmentVariable tells an unset variable from one set to an empty string, and
 * that it returns a set value as given.
 */
#include "platform/processes/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace platform {
namespace {

TEST(EnvironmentVariable, UnsetEmptyAndSet) {
  const std::string name = "TALLYMAN_ENVIRONMENT_TEST";
  unsetenv(name.c_str());
  EXPECT_EQ(EnvironmentVariable(name), std::nullopt);
  setenv(name.c_str(), "", 1);
  EXPECT_EQ(EnvironmentVariable(name), std::string());
  setenv(name.c_str(), "/data/tally", 1);
  EXPECT_EQ(EnvironmentVariable(name), std::string("/data/tally"));
  // The variable is unset again so that later tests in the process find it missing.
  unsetenv(name.c_str());
}

}  // namespace
}  // namespace platform
