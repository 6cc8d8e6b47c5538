// Golden screens of the editors of the network definitions and the point-net translations, each
// where it waits for the operator.
#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/network_definitions.h"
#include "billing/settings/point_net_translations.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

using testing_support::ExpectScreenGolden;
using testing_support::GoldenPlanes;
using testing_support::RunToKeyWait;

// DOMAIN.DAT as the editor reads it: the header line (the create entry), then two definitions,
// each with its name in columns 1-14 and the nodelist spec after, ended by CR LF.
const char kDomainFile[] =
    "              << Create a New Network >>\r\n"
    "Fidonet       /srv/fidonet/nodelist/NODELIST\r\n"
    "Alternet      D:\\ALTNET\\ALTLIST\r\n";

// The point-net translations file: a header entry, then two entries, the second with its later
// columns left blank.
const char kPointNetFile[] =
    "                << New Translation Entry >>\r\n"
    "2:250/17            2:99      C:\\PNET\\POINTS.LST\r\n"
    "2:250/40                      \r\n";

// The network definitions are opened from the configuration menu over its screen; here over a
// cleared screen with the title header.
void ClearToHeader(TestState& t) {
  // Every test uses the same net, colours and cleared screen, so the header and background agree
  // across all four golden screens.
  t.state.current_net = {2, 250};
  t.state.screen.Color(7, 1);
  t.state.screen.Cls();
  DrawTitleHeader(t.state);
}

TEST(DefinitionScreens, NetworkDefinitionsList) {
  // One DOWN moves the selection off the header entry onto the first definition before the editor
  // waits for the next key.
  TestState t({"DOWN"});
  ClearToHeader(t);
  t.dir.Write(kNetworkDefinitionFileName, kDomainFile);
  EXPECT_TRUE(RunToKeyWait([&] { EditNetworkDefinitions(t.state); }));
  // Both the characters and their colours must match the stored golden screen.
  ExpectScreenGolden(t.state.screen, "billing/settings/testdata/network_definitions",
                     GoldenPlanes::kTextAndColours);
}

TEST(DefinitionScreens, NetworkDefinitionAskingForTheNodelistName) {
  // DOWN twice selects the second definition, ENTER opens it, and ENTER keeps the name Alternet,
  // so the screen stops at the nodelist spec prompt.
  TestState t({"DOWN", "DOWN", "ENTER", "ENTER"});
  ClearToHeader(t);
  t.dir.Write(kNetworkDefinitionFileName, kDomainFile);
  EXPECT_TRUE(RunToKeyWait([&] { EditNetworkDefinitions(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/settings/testdata/network_definition_nodelist_name",
                     GoldenPlanes::kTextAndColours);
}

TEST(DefinitionScreens, PointNetTranslationsList) {
  TestState t({"DOWN"});
  ClearToHeader(t);
  t.dir.Write(kPointNetFileName, kPointNetFile);
  EXPECT_TRUE(RunToKeyWait([&] { EditPointNetTranslations(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/settings/testdata/point_net_translations",
                     GoldenPlanes::kTextAndColours);
}

TEST(DefinitionScreens, PointNetTranslationAskingForTheFakenet) {
  // Unlike the other tests, this script types text as well as keys; it creates a new entry from
  // the header and answers the prompts that come before the fakenet one.
  TestState t(KeyScript({"{ENTER}", "17", "{ENTER}", "POINTS.LST", "{ENTER}"}));
  ClearToHeader(t);
  t.dir.Write(kPointNetFileName, kPointNetFile);
  EXPECT_TRUE(RunToKeyWait([&] { EditPointNetTranslations(t.state); }));
  ExpectScreenGolden(t.state.screen, "billing/settings/testdata/point_net_fakenet",
                     GoldenPlanes::kTextAndColours);
}

}  // namespace
}  // namespace billing
