// The screens of the report list and the viewer as the operator sees them, reached from the main
// menu's item V, compared with their golden files.
#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "billing/main_menu.h"
#include "billing/report_list/report_entry.h"
#include "platform/files/failure.h"
#include "platform/files/text_file.h"
#include "platform/processes/printer.h"
#include "platform/processes/program_runner.h"
#include "platform/terminal/script_console.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

using platform::ProgramOutcome;

// Each test starts with net 2:250, a recording runner, a capturing printer, and two list entries
// in slots 1 and 2.
class ReportScreensTest : public ::testing::Test {
 protected:
  ReportScreensTest() {
    t_.state.current_net = {2, 250};
    t_.state.program_runner = &runner_;
    t_.state.printer = &printer_;
    AddReportEntry(t_.state.data_dir, MakeReportEntry("Financial status, all members", "TMR-0001"));
    AddReportEntry(t_.state.data_dir, MakeReportEntry("Write-off list", "TMR-0002"));
  }

  // From a fresh main menu, V and then keys, up to the key wait the screen stops at.
  void Expect(std::vector<std::string> keys, std::string_view golden,
              testing_support::GoldenPlanes planes = testing_support::GoldenPlanes::kText) {
    std::vector<std::string> all{"V"};
    all.insert(all.end(), keys.begin(), keys.end());
    // The console replays only these keys. RunToKeyWait has to return true once the screen waits
    // for one more key, and that screen is then compared with the golden file.
    platform::ScriptConsole console(all);
    t_.state.console = &console;
    ASSERT_TRUE(testing_support::RunToKeyWait([&] { MainMenu(t_.state); })) << golden;
    testing_support::ExpectScreenGolden(
        t_.state.screen, "billing/report_list/testdata/" + std::string(golden), planes);
  }

  TestState t_;
  // The runner writes <program>.RCF and <program>.TXT into the data directory, taking the program
  // from arguments[0] and the net text from arguments[1], then reports a normal exit. The viewer
  // so has a report and a control file to act on.
  platform::RecordingProgramRunner runner_{[this](const std::vector<std::string>& arguments) {
    t_.dir.Write(arguments[0] + ".RCF", " 0 \r\n");
    t_.dir.Write(arguments[0] + ".TXT",
                 platform::JoinCrLfLines({"", "  Financial status of net " + arguments[1], "",
                                          "  2:250/1    John Sysop        $12.50",
                                          "  2:250/2    Jane Sysop        -$3.00"}));
    ProgramOutcome outcome;
    outcome.end = ProgramOutcome::End::kExited;
    return outcome;
  }};
  platform::CapturingPrinter printer_;
};

TEST_F(ReportScreensTest, TheList) {
  // The list and viewer goldens compare colours as well as text; the dialogs compare text only.
  Expect({}, "reports_list", testing_support::GoldenPlanes::kTextAndColours);
}

TEST_F(ReportScreensTest, TheAddDialog) {
  Expect(KeyScript({"A", "Contacts", "{ENTER}"}), "reports_add");
}

TEST_F(ReportScreensTest, TheDeleteDialog) { Expect(KeyScript({"{DOWN}", "D"}), "reports_delete"); }

TEST_F(ReportScreensTest, TheViewer) {
  Expect(KeyScript({"{ENTER}"}), "report_view", testing_support::GoldenPlanes::kTextAndColours);
}

TEST_F(ReportScreensTest, TheScheduleDialog) {
  // Three goldens along one path, each started again from the main menu: the schedule prompt, the
  // confirmation after an address, and the days prompt after Y.
  Expect(KeyScript({"{ENTER}", "S"}), "report_schedule");
  Expect(KeyScript({"{ENTER}", "S", "N", "2:250/5", "{ENTER}"}), "report_schedule_confirm");
  Expect(KeyScript({"{ENTER}", "S", "N", "2:250/5", "{ENTER}", "Y"}), "report_schedule_days");
}

TEST_F(ReportScreensTest, TheKillDialog) { Expect(KeyScript({"{ENTER}", "K"}), "report_kill"); }

TEST_F(ReportScreensTest, TheForwardDialogs) {
  Expect(KeyScript({"{ENTER}", "F", "2:251/5", "{ENTER}"}), "report_forward_confirm");
  Expect(KeyScript({"{ENTER}", "E"}), "report_echomail");
}

TEST_F(ReportScreensTest, ThePrintDialogs) {
  Expect(KeyScript({"{ENTER}", "P"}), "report_print");
  Expect(KeyScript({"{ENTER}", "P", "Y"}), "report_print_prepare");
  // From here on the printer fails, so the third script reaches the failure screen.
  printer_.FailWith(platform::kDeviceUnavailable, "nothing reads the printer file /tmp/fifo");
  Expect(KeyScript({"{ENTER}", "P", "Y", "{ENTER}"}), "report_print_failed");
}

TEST_F(ReportScreensTest, AFailedReportProgram) {
  // This runner's program ends by a signal and writes no report text.
  platform::RecordingProgramRunner failing([](const std::vector<std::string>&) {
    ProgramOutcome outcome;
    outcome.end = ProgramOutcome::End::kSignalled;
    outcome.signal_number = 11;
    return outcome;
  });
  t_.state.program_runner = &failing;
  Expect(KeyScript({"{ENTER}"}), "report_program_failed");
}

// What the program said of its failure, the last line of its error stream, stands in the box,
// wrapped to it.
TEST_F(ReportScreensTest, AFailedReportProgramSaysWhy) {
  platform::RecordingProgramRunner failing([](const std::vector<std::string>&) {
    ProgramOutcome outcome;
    outcome.end = ProgramOutcome::End::kExited;
    outcome.exit_status = 1;
    // This is the line the failure box has to show, wrapped to the box.
    outcome.last_error_line = "net 2:250 is not configured in /srv/fidonet/tallyman/TALLYMAN.CFG";
    return outcome;
  });
  t_.state.program_runner = &failing;
  Expect(KeyScript({"{ENTER}"}), "report_program_failed_why");
}

}  // namespace
}  // namespace billing
