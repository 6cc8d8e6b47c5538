// The areasum binary run as cron runs it: no terminal, so nothing is polled.
#include <gtest/gtest.h>

#include "common/traffic_data.h"
#include "testing/program_run.h"
#include "testing/temp_dir.h"
#include "tracker/test_packets.h"

namespace tracker {
namespace {

using testing::EchoText;
using testing::PackedMessage;
using testing::Packet;
using testing_support::RunProgram;
using testing_support::TempDir;

const char kBanner[] = "\nAREASUM TRACKING UNIT, v2.10 07-Mar-93\n\n";

TEST(AreasumProgram, HelpEndsAtOnceWithStatusZero) {
  TempDir dir;
  auto result = RunProgram(AREASUM_BINARY, {"/?"}, {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output.substr(0, sizeof kBanner - 1), kBanner);
  EXPECT_NE(result.output.find("Calling format: AREASUM"), std::string::npos);
  EXPECT_FALSE(dir.Exists(common::kTrafficDataFileName));
}

TEST(AreasumProgram, ScansInTheCurrentDirectoryAndShowsTheSummary) {
  TempDir dir;
  std::string message = PackedMessage(EchoText("  boats  "));
  dir.Write("0001.pkt", Packet({message, message, PackedMessage("netmail\r")}));
  auto result = RunProgram(AREASUM_BINARY, {"scan", "show"}, {"TALLYMAN"}, dir.path());
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_NE(result.output.find("Processing 0001.pkt      3 counted in 0 seconds"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("\nBOATS "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\n/NETMAIL/ "), std::string::npos) << result.output;
  common::TrafficData saved = common::DecodeTrafficData(dir.Read(common::kTrafficDataFileName));
  ASSERT_EQ(saved.echos.size(), 2u);
  EXPECT_EQ(saved.echos[0], (common::EchoTraffic{"BOATS", int32_t(2 * message.size()), 2}));
}

TEST(AreasumProgram, ErrorLineExitsOneAndLogsBesideTallyman) {
  TempDir dir;
  auto result =
      RunProgram(AREASUM_BINARY, {"DATA:" + dir.path() + "/nowhere"}, {"TALLYMAN=" + dir.path()});
  EXPECT_EQ(result.exit_status, 1);
  // Both lines name the directory that is not there.
  const std::string missing = dir.path() + "/nowhere/";
  EXPECT_EQ(result.output, std::string(kBanner) + "Error  76   at line  100: " + missing + "\n");
  std::string log = dir.Read("TALLYMAN.LOG");
  EXPECT_EQ(log.size(), 17 + 34 + missing.size() + 2) << log;
  EXPECT_EQ(log.substr(17), " > AREASUM: Error 76 at line 100: " + missing + "\r\n");
}

}  // namespace
}  // namespace tracker
