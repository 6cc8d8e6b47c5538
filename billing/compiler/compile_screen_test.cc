// The compile box as the operator sees it while a net's entries are scanned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/compiler/compile_session.h"
#include "billing/compiler/compile_target.h"
#include "billing/compiler/compile_testing.h"
#include "platform/processes/clock.h"
#include "platform/terminal/console.h"
#include "platform/terminal/script_console.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

// Keeps every screen shown, and moves the test's clock on by the redraw interval with each, so
// that the compiler's redraw throttle lets every picture through.
class SlowRecordingConsole : public platform::Console {
 public:
  explicit SlowRecordingConsole(platform::FixedClock& clock) : clock_(clock) {}
  void Show(const platform::Screen& screen) override {
    shown.push_back(screen);
    clock_.Advance(kCompileShowIntervalMs);
  }
  platform::KeyStroke WaitKey() override { throw platform::ScriptExhausted(); }
  std::vector<platform::Screen> shown;

 private:
  platform::FixedClock& clock_;
};

// 2:250 compiled from NODELIST.362 a week after 355: the box of the nodelist scan, then the net's
// own labels on blue.
TEST(CompileNetEntries, ScanScreenMatchesItsGolden) {
  TestState t;
  SlowRecordingConsole console(t.clock);
  t.state.console = &console;
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NODELIST") + "\r\n");
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
  ConfigureNet(t, 2, 250, "FIDONET", 355);
  ConfigureDefaultNet(t, 2, 250);
  t.state.config_buffer.net_address = common::NodeAddress{2, 250, 0, 0};
  t.dir.Write("NODELIST.362",
              ListText({"Zone,2,Europe,Town,S,1", "Host,250,A,Town,S,1", ",1,B,Town,S,1"}));
  SelectCompileTarget(t.state, "");

  const platform::Screen* scan = nullptr;
  for (const platform::Screen& screen : console.shown) {
    if (screen.TextAt(16, 12, 22) == "Currently Processing: ") {
      scan = &screen;
      break;
    }
  }
  ASSERT_NE(scan, nullptr);
  testing_support::ExpectScreenGolden(*scan, "billing/compiler/testdata/compile_box",
                                      testing_support::GoldenPlanes::kTextAndColours);
}

}  // namespace
}  // namespace billing
