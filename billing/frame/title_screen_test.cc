/*
 * Checks the header text, colours and setup marker, the status line's column for several lengths,
 * and the title screen's texts and key use. The title screen is also compared with a stored
 * picture of its text and colours.
 */
#include "billing/frame/title_screen.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

TEST(DrawTitleHeader, WithoutDefaultNetAsksForSetup) {
  // Zone 0 with either of these nets shows the setup marker.
  for (int16_t net : {int16_t{0}, int16_t{9999}}) {
    TestState t;
    t.state.config_buffer.net_address = common::NodeAddress{0, net, 0, 0};
    DrawTitleHeader(t.state);
    const platform::Screen& screen = t.state.screen;
    EXPECT_EQ(screen.TextAt(1, 1, 40), " 'TALLYMAN' ACCOUNTING/BILLING PROGRAM  ");
    EXPECT_EQ(screen.CellAt(1, 2).foreground, 15);
    EXPECT_EQ(screen.CellAt(1, 2).background, 3);
    EXPECT_EQ(screen.TextAt(1, 41, 11), "-RUN SETUP-");
    EXPECT_EQ(screen.CellAt(1, 41).foreground, 4);
    EXPECT_TRUE(screen.CellAt(1, 41).blink);
    EXPECT_EQ(screen.TextAt(2, 1, 15), " 2.10 07-Mar-93");
    EXPECT_EQ(screen.TextAt(2, 27, 21), "Current Default Net: ");
    EXPECT_EQ(screen.TextAt(2, 48, 20), "???                 ");
    EXPECT_EQ(screen.CellAt(2, 48).foreground, 0);
    EXPECT_EQ(screen.CellAt(2, 80).background, 3);
  }
}

TEST(DrawTitleHeader, ShowsTheCurrentNet) {
  TestState t;
  t.state.config_buffer.net_address = common::NodeAddress{2, 250, 0, 0};
  t.state.current_net = {2, 250};
  DrawTitleHeader(t.state);
  // Zone 2 fails the setup test, so column 41 keeps the blanks of the header fill.
  EXPECT_EQ(t.state.screen.TextAt(1, 41, 11), std::string(11, ' '));
  EXPECT_EQ(t.state.screen.TextAt(2, 48, 20), "2:250               ");
}

TEST(ShowStatusLine, CentresWithHalvesToEven) {
  struct Case {
    size_t length;
    int column;
  } cases[] = {{31, 24}, {5, 38}, {7, 36}, {0, 40}, {78, 1}, {2, 39}};
  for (const Case& c : cases) {
    TestState t;
    std::string text(c.length, 'x');
    ShowStatusLine(t.state, text);
    const platform::Screen& screen = t.state.screen;
    std::string expected(80, ' ');
    expected.replace(static_cast<size_t>(c.column - 1), c.length, text);
    EXPECT_EQ(screen.RowText(25), expected) << c.length;
    EXPECT_EQ(screen.CellAt(25, 1).foreground, 15);
    EXPECT_EQ(screen.CellAt(25, 80).background, 3);
    // The caller inherits the status colours, so later text continues in 15 on 3 until it sets its
    // own.
    EXPECT_EQ(screen.foreground(), 15);
    EXPECT_EQ(screen.background(), 3);
  }
}

TEST(ShowTitleScreen, BoxTextsAndOneKey) {
  TestState t({"x", "y"});
  ShowTitleScreen(t.state);
  const platform::Screen& screen = t.state.screen;
  EXPECT_EQ(screen.CharAt(3, 9), 0xDA);
  EXPECT_EQ(screen.CharAt(7, 71), 0xD9);
  EXPECT_EQ(screen.TextAt(4, 25, 16), "TALLYWIDE SYSTEM");
  EXPECT_EQ(screen.CellAt(4, 25).foreground, 15);
  EXPECT_EQ(screen.CellAt(4, 25).background, 4);
  // "v2.10 07-Mar-93" has 15 characters: 40 - 7.5 = 32.5 rounds to the even 32.
  EXPECT_EQ(screen.TextAt(5, 32, 15), "v2.10 07-Mar-93");
  EXPECT_EQ(screen.CellAt(5, 32).foreground, 7);
  // Color(7) sets only the foreground, so the version keeps background 4 from the title line above
  // it.
  EXPECT_EQ(screen.CellAt(5, 32).background, 4);
  EXPECT_EQ(screen.TextAt(25, 24, 31), "** PRESS ANY KEY TO CONTINUE **");
  EXPECT_EQ(screen.CellAt(12, 40).background, 1);
  // Exactly one of the two scripted keys is consumed.
  EXPECT_EQ(t.console.keys_left(), 1u);
}

// As the operator sees it before the key: the red box with its shadow on blue, the prompt on
// the cyan status line.
TEST(ShowTitleScreen, MatchesItsGoldenScreen) {
  TestState t;
  EXPECT_TRUE(testing_support::RunToKeyWait([&] { ShowTitleScreen(t.state); }));
  testing_support::ExpectScreenGolden(t.state.screen, "billing/frame/testdata/title_screen",
                                      testing_support::GoldenPlanes::kTextAndColours);
}

}  // namespace
}  // namespace billing
