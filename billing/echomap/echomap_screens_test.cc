// Golden screens of the echomap import (item M) and the billing flags (items F and I), each where
// it waits for the operator.
#include <gtest/gtest.h>

#include <filesystem>

#include "billing/echomap/billing_flags.h"
#include "billing/echomap/echomap_import.h"
#include "billing/echomap/echomap_test_net.h"
#include "billing/frame/title_screen.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

using testing_support::ExpectScreenGolden;
using testing_support::GoldenPlanes;
using testing_support::RunToKeyWait;

// The screens stand over whatever the menu left: a cleared screen with the title header here.
void ClearToHeader(TestState& t) {
  t.state.screen.Color(7, 1);
  t.state.screen.Cls();
  DrawTitleHeader(t.state);
}

// The data directory as the program builds it from TALLYMAN, with its DOS separator: shown as
// the host path a user finds the file by.
TEST(EchomapScreens, NoEchomapForTheNet) {
  TestState t;
  t.state.data_dir = "/srv/fidonet/tallyman\\";
  ClearToHeader(t);
  EXPECT_TRUE(RunToKeyWait([&] { ImportEchomap(t.state, {2.0f, 250.0f}); }));
  ExpectScreenGolden(t.state.screen, "billing/echomap/testdata/echomap_missing",
                     GoldenPlanes::kTextAndColours);
}

TEST(EchomapScreens, LinesSkipped) {
  TestState t;
  StoreTestNodes(t, {{2, 250, 100, 0}, {2, 250, 101, 0}});
  t.dir.Write("N4F1A.MAP", "ECHOMAP NET 250\r\n  100\r\n  101\r\n101\r\n  10x\r\n");
  ClearToHeader(t);
  EXPECT_TRUE(RunToKeyWait([&] { ImportEchomap(t.state, {2.0f, 250.0f}); }));
  ExpectScreenGolden(t.state.screen, "billing/echomap/testdata/echomap_lines_skipped");
}

// The import ended: the box keeps its title and file name, and says what was done. The data
// directory is the current one (TALLYMAN unset), so the file name is the same on every machine.
TEST(EchomapScreens, ImportDone) {
  TestState t;
  StoreTestNodes(t, {{2, 250, 100, 0}, {2, 250, 101, 0}, {2, 250, 102, 0}});
  t.dir.Write("N4F1A.MAP", "ECHOMAP NET 250\r\n  100\r\n  101\r\n  102\r\n  103\r\n");
  ClearToHeader(t);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(t.dir.path());
  t.state.data_dir = "";
  EXPECT_TRUE(RunToKeyWait([&] { ImportEchomap(t.state, {2.0f, 250.0f}); }));
  std::filesystem::current_path(before);
  ExpectScreenGolden(t.state.screen, "billing/echomap/testdata/echomap_done",
                     GoldenPlanes::kTextAndColours);
}

struct FlagScreen {
  explicit FlagScreen(std::vector<std::string> keys) : t(std::move(keys)) {
    t.state.current_net = common::ZoneNet{2.0f, 250.0f};
    StoreTestNodes(t, {{2, 250, 201, 0}});
  }
  TestState t;
};

TEST(BillingFlagScreens, ForceBillingQuestion) {
  FlagScreen s(Keys({Typed("201"), {"ENTER"}}));
  EXPECT_TRUE(RunToKeyWait([&] { ForceNodeBilling(s.t.state, kForceBillingMode); }));
  ExpectScreenGolden(s.t.state.screen, "billing/echomap/testdata/force_billing",
                     GoldenPlanes::kTextAndColours);
}

// Y stored the flag: the box waits for the next address, the line under it says what was done.
TEST(BillingFlagScreens, ForceBillingDone) {
  FlagScreen s(Keys({Typed("201"), {"ENTER", "Y"}}));
  EXPECT_TRUE(RunToKeyWait([&] { ForceNodeBilling(s.t.state, kForceBillingMode); }));
  ExpectScreenGolden(s.t.state.screen, "billing/echomap/testdata/force_billing_done",
                     GoldenPlanes::kTextAndColours);
}

TEST(BillingFlagScreens, ForceBillingOfANodeNotActive) {
  FlagScreen s(Keys({Typed("77"), {"ENTER"}}));
  EXPECT_TRUE(RunToKeyWait([&] { ForceNodeBilling(s.t.state, kForceBillingMode); }));
  ExpectScreenGolden(s.t.state.screen, "billing/echomap/testdata/force_billing_not_active");
}

TEST(BillingFlagScreens, StatementAskingForTheDate) {
  FlagScreen s(Keys({Typed("201"), {"ENTER", "Y"}, Typed("3-1-93")}));
  EXPECT_TRUE(RunToKeyWait([&] { ForceNodeBilling(s.t.state, kReissueStatementMode); }));
  ExpectScreenGolden(s.t.state.screen, "billing/echomap/testdata/statement_date",
                     GoldenPlanes::kTextAndColours);
}

TEST(BillingFlagScreens, StatementDateRefused) {
  FlagScreen s(Keys({Typed("201"), {"ENTER", "Y"}, Typed("13-45-93"), {"ENTER"}}));
  EXPECT_TRUE(RunToKeyWait([&] { ForceNodeBilling(s.t.state, kReissueStatementMode); }));
  ExpectScreenGolden(s.t.state.screen, "billing/echomap/testdata/statement_date_refused");
}

}  // namespace
}  // namespace billing
