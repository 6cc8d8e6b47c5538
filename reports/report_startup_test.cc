#include "reports/report_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/records/posting_file_layout.h"
#include "reports/report_programs.h"
#include "reports/test_net.h"
#include "testing/temp_dir.h"

namespace reports {
namespace {

using testing_support::TempDir;

ReportState StartedState(const TempDir& dir, const std::string& tail) {
  ReportState state;
  state.data_dir = dir.prefix();
  state.command_tail = tail;
  StartReportProgram(state);
  return state;
}

TEST(StartReportProgram, AddressFormsOfTheCommandTail) {
  TempDir dir;
  WriteDefaultNet(dir.prefix(), 1, 105);
  // The tail arrives upper-cased; zone and net it leaves out come from the default net.
  struct Case {
    const char* tail;
    common::ZoneNet net;
    bool title;
  } cases[] = {
      {"", {1, 105}, false},       {"2:250", {2, 250}, false},       {"2:250 RCF", {2, 250}, true},
      {"RCF", {1, 105}, true},     {"2:250/100.5", {2, 250}, false}, {"250/100", {1, 250}, false},
      {"100", {1, 105}, false},  // a bare number is a node of the default net
      {"3:7 XRCFX", {3, 7}, true}, {"N/A", {0, 0}, false},
  };
  for (const Case& c : cases) {
    ReportState state = StartedState(dir, c.tail);
    EXPECT_EQ(state.report_net, c.net) << '"' << c.tail << '"';
    EXPECT_EQ(state.title_requested(), c.title) << '"' << c.tail << '"';
  }
}

TEST(StartReportProgram, WithoutConfigurationTheDefaultNetIsZero) {
  TempDir dir;
  EXPECT_EQ(StartedState(dir, "").report_net, (common::ZoneNet{0, 0}));
  EXPECT_EQ(StartedState(dir, "2:250").report_net, (common::ZoneNet{2, 250}));
  // A report only reads: the configuration is not created.
  EXPECT_FALSE(dir.Exists("TALLYMAN.CFG"));
}

// Without a default net and without a net on the command line there is nothing to report on:
// a line that says what to type, status 1, and no file at all.
TEST(RunReportProgram, NoDefaultNetAndNoNetCreatesNothing) {
  for (const char* tail : {"", "RCF"}) {
    for (bool empty_configuration : {false, true}) {
      TempDir dir;
      if (empty_configuration) dir.Write("TALLYMAN.CFG", "");
      std::string errors;
      EXPECT_EQ(RunReportInDir(kTmr0001, dir.prefix(), tail, &errors), 1);
      EXPECT_EQ(errors, "no default net: give the net, e.g. tmr-0001 2:250\n");
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                              std::filesystem::directory_iterator()),
                empty_configuration ? 1 : 0)
          << '"' << tail << '"';
    }
  }
}

// A net that is neither the default net nor configured is a typo: the report would be empty and
// its node files would be created. It is named, the status is 1 and no file is written.
TEST(RunReportProgram, ANetThatIsNotConfiguredCreatesNothing) {
  struct Case {
    const char* tail;
    const char* net;
    bool configured;
  } cases[] = {
      {"2:250", "2:250", true},                             // configured and the default net
      {"", "2:250", true},       {"1:105", "1:105", true},  // configured
      {"2:999", "2:999", false}, {"3:250 RCF", "3:250", false}, {"N/A", "0:0", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteSampleNet(dir.prefix());
    WriteNetRecord(dir.prefix(), {1, 105});
    std::string errors;
    EXPECT_EQ(RunReportInDir(kTmr0001, dir.prefix(), c.tail, &errors), c.configured ? 0 : 1)
        << c.tail;
    EXPECT_EQ(dir.Exists("TMR-0001.TXT"), c.configured) << c.tail;
    if (c.configured) continue;
    EXPECT_EQ(errors, std::string("net ") + c.net + " is not configured in " +
                          dir.File("TALLYMAN.CFG") + "\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              3)  // TALLYMAN.CFG and the sample net's two files
        << c.tail;
  }
}

TEST(RunReportProgram, AMissingDataDirectoryFailsWithStatusOne) {
  TempDir dir;
  std::string errors;
  EXPECT_EQ(RunReportInDir(kTmr0001, dir.prefix() + "missing/", "", &errors), 1);
  EXPECT_EQ(errors, "TMR-0001: Error 76: " + dir.prefix() + "missing/\n");
}

// A failure after the control file is written leaves the last complete report in place and is
// reported by the exit status, never as a new report.
TEST(RunReportProgram, AFailureKeepsTheLastCompleteText) {
  TempDir dir;
  WriteSampleNet(dir.prefix());
  dir.Write("TMR-0003.TXT", "last week's report\r\n");
  dir.Write("TMR-0003.RCF", " 1 \r\nold\r\n");
  std::filesystem::remove(dir.File("N4F1A.NOD"));
  std::filesystem::create_directory(dir.File("N4F1A.NOD"));
  std::string errors;
  EXPECT_EQ(RunReportInDir(kTmr0003, dir.prefix(), "", &errors), 1);
  EXPECT_NE(errors.find("N4F1A.NOD"), std::string::npos) << errors;
  EXPECT_EQ(dir.Read("TMR-0003.RCF"), " 0 \r\n");
  EXPECT_EQ(dir.Read("TMR-0003.TXT"), "last week's report\r\n");
}

// After a kill in the middle of a payment the report would show the balance before it without a
// word: it says whether the money step waits to be completed, or fails its check and will be set
// aside with nothing of it carried out, and is still written.
TEST(RunReportProgram, AnUnfinishedMoneyStepIsNamedAndTheReportStillWritten) {
  const std::string waits =
      "TMR-0001: an unfinished money step waits in TALLPOST.PST; starting tallyman completes it "
      "(balances may change)";
  const std::string refused =
      "TMR-0001: an unfinished money step in TALLPOST.PST fails its check; starting tallyman sets "
      "it aside and carries out nothing of it (check the last payment, deposit, ledger entry or "
      "balance change by hand)";
  common::Posting payment_item;
  payment_item.Write("DEPOSIT.DAT", 0, std::string(33, 'd'));
  common::Posting beyond_the_file = payment_item;
  beyond_the_file.steps[0].offset = 33 * 10;
  struct Case {
    const char* what;
    std::string bytes;
    int64_t sparse_length;  // made this long without taking room, when not 0
    const std::string& text;
  } cases[] = {
      {"one that waits", common::EncodePosting(payment_item), 0, waits},
      {"a damaged one", "left by a stopped tallyman", 0, refused},
      {"one that writes past its file", common::EncodePosting(beyond_the_file), 0, refused},
      {"one of 4 GiB", "", int64_t{4} << 30, refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteSampleNet(dir.prefix());
    dir.Write("TALLPOST.PST", c.bytes);
    if (c.sparse_length != 0) {
      std::filesystem::resize_file(dir.File("TALLPOST.PST"),
                                   static_cast<uintmax_t>(c.sparse_length));
    }
    std::string errors;
    EXPECT_EQ(RunReportInDir(kTmr0001, dir.prefix(), "", &errors), 0);
    EXPECT_EQ(errors, c.text + "\n");
    EXPECT_EQ(dir.Read("TALLYMAN.LOG"), "05-07-93 14:05:09 > " + c.text + "\r\n");
    EXPECT_TRUE(dir.Exists("TMR-0001.TXT"));
    EXPECT_FALSE(dir.Exists("DEPOSIT.DAT"));
    if (c.sparse_length == 0) {
      EXPECT_EQ(dir.Read("TALLPOST.PST"), c.bytes);
    } else {
      EXPECT_EQ(dir.Size("TALLPOST.PST"), c.sparse_length);
    }
  }

  TempDir dir;
  WriteSampleNet(dir.prefix());
  std::string errors;
  EXPECT_EQ(RunReportInDir(kTmr0001, dir.prefix(), "", &errors), 0);
  EXPECT_EQ(errors, "");
  EXPECT_FALSE(dir.Exists("TALLYMAN.LOG"));
}

}  // namespace
}  // namespace reports
