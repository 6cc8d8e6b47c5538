#include "billing/compiler/compile_session.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"

namespace billing {
namespace {

// The compile box reaches the terminal at most once every 40 ms of the monotonic clock,
// however often the compiler redraws it; the first picture is shown at once.
TEST(ShowCompileProgress, AtMostOnePictureEvery40Milliseconds) {
  TestState t;
  CompileSession session(t.state);
  ShowCompileProgress(t.state, session);
  EXPECT_EQ(t.console.show_count(), 1);
  ShowCompileProgress(t.state, session);
  t.clock.Advance(39);
  ShowCompileProgress(t.state, session);
  EXPECT_EQ(t.console.show_count(), 1);
  t.clock.Advance(1);
  ShowCompileProgress(t.state, session);
  EXPECT_EQ(t.console.show_count(), 2);
  t.clock.Advance(1000);
  ShowCompileProgress(t.state, session);
  ShowCompileProgress(t.state, session);
  EXPECT_EQ(t.console.show_count(), 3);
}

}  // namespace
}  // namespace billing
