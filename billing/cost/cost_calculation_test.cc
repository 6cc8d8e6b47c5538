#include "billing/cost/cost_calculation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include "billing/cost/area_receiver_list.h"
#include "billing/cost/cost_testing.h"
#include "billing/frame/failure_screen.h"
#include "billing/frame/state_testing.h"
#include "common/numbers/number_text.h"
#include "common/records/node_index.h"
#include "common/records/record_bytes.h"
#include "common/records/traffic_data.h"
#include "common/values/value_routines.h"
#include "platform/files/failure.h"
#include "platform/terminal/script_console.h"
#include "testing/damaged_amounts.h"
#include "testing/file_fault_sweep.h"
#include "testing/screen_golden.h"

namespace billing {
namespace {

const int32_t kToday = static_cast<int32_t>(common::DateToDayNumber("03-07-1993"));
const char kNodeFile[] = "N4F1A.NOD";
const char kIndexFile[] = "N4F1A.IDX";

// Net 2:250: X (node 1) and Y (node 2) pay by echo volume, Z (node 3) shares the even cost,
// node 4 pays a fixed fee of 10 into it. Node 5 is deleted but its slot still names it (as the
// compiler's state pass can leave it), and a deleted point of node 3 keeps its point-area word.
// X reads BOATS and FISH, Y reads BOATS, and Z is the hub that feeds Y with BOATS.
struct EchoNet {
  explicit EchoNet(std::vector<std::string> keys = {}) : t(std::move(keys)) {
    t.state.current_net = {2, 250};
    common::NodeRecord deleted = CostTestNode({2, 250, 5, 0}, 2, 0, 7);
    deleted.deleted_flag = -1;
    WriteTestNet(t.state.data_dir, {2, 250},
                 {CostTestNode({2, 250, 1, 0}, 3, 0, 0), CostTestNode({2, 250, 2, 0}, 0, 0, 0),
                  CostTestNode({2, 250, 3, 0}, 2, 0, 0), CostTestNode({2, 250, 4, 0}, 1, 1, 10),
                  deleted, CostTestNode({0, 250, 3, 1}, 2, 0, 3)});
    std::string index = t.dir.Read(kIndexFile);
    index[2 * 5] = 5;                     // slot of node 5
    index += std::string("\x06\x00", 2);  // the deleted point's word
    t.dir.Write(kIndexFile, index);
    // Y's cost basis comes from the net's default.
    WriteTestNetCosts(t.state.data_dir, {2, 250}, 100, 50, 3, 1);
    t.dir.Write("250-1.ELS", "boats\r\nFISH\r\n");
    t.dir.Write("3.ARE", "Hub 3\r\nC:\\MSG\\BOATS BOATS 250/2\r\n");
    t.dir.Write(kAreaReceiverListFileName, "OLD                 2:250/9.0 \r\n");
    t.dir.Write(kEchoCostListFileName, "OLD\r\n");
    t.dir.Write("AREASUM.DAT", TestTrafficBytes(kToday + 30, {{"FISH", 1000}, {"BOATS", 3000}}));
  }
  float Charge(int record_number) const {
    std::string bytes = t.dir.Read(kNodeFile);
    return common::GetSingle(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        static_cast<size_t>(record_number - 1) * 4096 + 169);
  }
  std::vector<float> Charges() const {
    return {Charge(1), Charge(2), Charge(3), Charge(4), Charge(5), Charge(6)};
  }
  TestState t;
};

const std::vector<float> kOldCharges{0, 0, 0, 10, 7, 3};
const std::vector<float> kNewCharges{31.25f, 18.75f, 90, 10, 7, 3};
const std::string kNewAreas =
    "BOATS               2:250/1.0 2:250/3.0 2:250/2.0 \r\n"
    "FISH                2:250/1.0 \r\n";
const std::string kNewEchoCosts =
    "BOATS                     3000    2 75.0000%   37.5000   18.7500\r\n"
    "FISH                      1000    1 25.0000%   12.5000   12.5000\r\n";

std::string WithStartDay(std::string traffic, int32_t day) {
  common::PutInt32(std::span<uint8_t>(reinterpret_cast<uint8_t*>(traffic.data()), traffic.size()),
                   0, day);
  return traffic;
}

TEST(CalculateNetworkCost, ChargesTheNetFromItsFiles) {
  EchoNet net;
  const std::string old_nodes = net.t.dir.Read(kNodeFile);
  const std::string old_traffic = net.t.dir.Read("AREASUM.DAT");
  CalculateNetworkCost(net.t.state);
  EXPECT_EQ(net.t.dir.Read(kAreaReceiverListFileName), kNewAreas);
  EXPECT_EQ(net.t.dir.Read(kEchoCostListFileName), kNewEchoCosts);
  EXPECT_EQ(net.Charges(), kNewCharges);
  // Only the charge fields changed; the deleted records were not touched at all.
  std::string nodes = net.t.dir.Read(kNodeFile);
  for (size_t record = 0; record < 4; ++record) {
    for (size_t i = 0; i < 4; ++i)
      nodes[record * 4096 + 169 + i] = old_nodes[record * 4096 + 169 + i];
  }
  EXPECT_EQ(nodes, old_nodes);
  // The start day after today became today, in place; the traffic figures stayed.
  EXPECT_EQ(net.t.dir.Read("AREASUM.DAT"), WithStartDay(old_traffic, kToday));
  EXPECT_EQ(net.t.console.keys_left(), 0u);
}

// A hub's traffic data of 10,000 long tags, far past the 32,767 bytes it once could not pass,
// is read whole: the billed areas at its end count as in a small file.
TEST(CalculateNetworkCost, ReadsATrafficFileOfTenThousandLongTags) {
  EchoNet net;
  std::vector<std::pair<std::string, int32_t>> echos;
  for (int i = 0; i < 10000; ++i) {
    std::string tag = "ECHO" + std::to_string(i);
    echos.emplace_back(tag + std::string(80 - tag.size(), 'X'), 5000);
  }
  echos.emplace_back("FISH", 1000);
  echos.emplace_back("BOATS", 3000);
  net.t.dir.Write("AREASUM.DAT", TestTrafficBytes(kToday, echos));
  ASSERT_GT(net.t.dir.Size("AREASUM.DAT"), 900000);
  CalculateNetworkCost(net.t.state);
  EXPECT_EQ(net.t.dir.Read(kEchoCostListFileName), kNewEchoCosts);
  EXPECT_EQ(net.Charges(), kNewCharges);
}

TEST(CalculateNetworkCost, ReadsTheCurrentNetsRecordWhateverTheBufferHeld) {
  EchoNet net;
  WriteTestNetCosts(net.t.state.data_dir, {2, 251}, 1000, 0, 2, 2);
  common::ReadNetConfig(net.t.state.data_dir, {2, 251}, net.t.state.config_buffer);
  CalculateNetworkCost(net.t.state);
  EXPECT_EQ(net.Charges(), kNewCharges);
  EXPECT_EQ(net.t.state.config_buffer.key, (common::NodeAddress{2, 250, 0, 0}));
}

TEST(CalculateNetworkCost, ExcludedEchoFromTheNetsExclusionList) {
  EchoNet net;
  net.t.dir.Write("N4F1A.ESK", "FISH\r\n");
  CalculateNetworkCost(net.t.state);
  EXPECT_EQ(net.t.dir.Read(kEchoCostListFileName),
            "BOATS                     3000    2 %100.0000%   50.0000   25.0000\r\n"
            "FISH                      1000    1 33.3333%    0.0000    0.0000 EXCLUDED\r\n");
  EXPECT_EQ(net.Charges(), (std::vector<float>{25, 25, 90, 10, 7, 3}));
}

TEST(CalculateNetworkCost, WithoutVolumeCostTheTrafficDataIsNotTouched) {
  EchoNet net;
  WriteTestNetCosts(net.t.state.data_dir, {2, 250}, 100, 0, 3, 1);
  const std::string traffic = net.t.dir.Read("AREASUM.DAT");
  CalculateNetworkCost(net.t.state);
  EXPECT_EQ(net.t.dir.Read("AREASUM.DAT"), traffic);
  EXPECT_EQ(net.t.dir.Read(kAreaReceiverListFileName), "OLD                 2:250/9.0 \r\n");
  EXPECT_EQ(net.t.dir.Read(kEchoCostListFileName), "OLD\r\n");
  EXPECT_EQ(net.Charges(), (std::vector<float>{0, 0, 90, 10, 7, 3}));
  // Nor is a missing one created.
  std::remove(net.t.dir.File("AREASUM.DAT").c_str());
  CalculateNetworkCost(net.t.state);
  EXPECT_FALSE(net.t.dir.Exists("AREASUM.DAT"));
}

TEST(CalculateNetworkCost, UndistributedVolumeCostIsShownAndChargesNothing) {
  struct Case {
    const char* what;
    bool remove_traffic;
    std::string traffic;
    std::string echo_costs;
    const char* reason;
  } cases[] = {
      {"missing traffic data: left behind empty", true, "", "",
       "No traffic was counted for the billed areas"},
      {"a total volume of 0", false, TestTrafficBytes(kToday, {{"BOATS", 0}, {"FISH", 0}}),
       "BOATS                        0    2  0.0000%    0.0000    0.0000\r\n"
       "FISH                         0    1  0.0000%    0.0000    0.0000\r\n",
       "No traffic was counted for the billed areas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EchoNet net({"ENTER"});
    if (c.remove_traffic) {
      std::remove(net.t.dir.File("AREASUM.DAT").c_str());
    } else {
      net.t.dir.Write("AREASUM.DAT", c.traffic);
    }
    CalculateNetworkCost(net.t.state);
    EXPECT_EQ(net.t.dir.Read("AREASUM.DAT"), c.traffic);
    EXPECT_EQ(net.t.dir.Read(kEchoCostListFileName), c.echo_costs);
    EXPECT_EQ(net.Charges(), (std::vector<float>{0, 0, 90, 10, 7, 3}));
    const platform::Screen& screen = net.t.state.screen;
    EXPECT_EQ(screen.TextAt(20, 24, 32), "ECHO VOLUME COST NOT DISTRIBUTED");
    EXPECT_EQ(screen.TextAt(21, 18, 43), c.reason);
    EXPECT_EQ(net.t.console.keys_left(), 0u);
  }
  // No area list at all: nothing to distribute by.
  EchoNet net({"ENTER"});
  std::remove(net.t.dir.File(kAreaReceiverListFileName).c_str());
  std::remove(net.t.dir.File("250-1.ELS").c_str());
  std::remove(net.t.dir.File("3.ARE").c_str());
  CalculateNetworkCost(net.t.state);
  EXPECT_EQ(net.t.state.screen.TextAt(21, 21, 38), "There is no echo area list (AREAS.NET)");
  EXPECT_EQ(net.t.dir.Read(kEchoCostListFileName), "OLD\r\n");
  EXPECT_EQ(net.Charges(), (std::vector<float>{0, 0, 90, 10, 7, 3}));
}

// A damaged or oversized AREASUM.DAT ends item C on the failure screen with its error number, and
// the row below names the file and the byte where its damage begins; no charge changes, and the
// file stays as it was.
TEST(CalculateNetworkCost, DamagedTrafficDataIsNamedAndChangesNoCharge) {
  const std::string sound = EchoNet().t.dir.Read("AREASUM.DAT");
  std::string bad_record = sound;
  bad_record[4] = 'X';
  struct Case {
    std::string traffic;
    const char* message;
    std::string remark;
  } cases[] = {
      {bad_record, "INTERNAL ERROR 5", ": damaged at byte 5"},
      {sound + "\x01", "INTERNAL ERROR 5", ": damaged at byte " + std::to_string(sound.size() + 1)},
      {std::string("\x01\x02", 2), "INTERNAL ERROR 5", ": damaged at byte 1"},
      {std::string(common::kMaxTrafficDataSize + 1, '\0'), "INTERNAL ERROR 15", ""},
  };
  for (const Case& c : cases) {
    EchoNet net;
    net.t.dir.Write("AREASUM.DAT", c.traffic);
    const int status = RunWithFailureHandling(net.t.state, [&net] {
      CalculateNetworkCost(net.t.state);
      return 0;
    });
    EXPECT_EQ(status, 1);
    const platform::Screen& screen = net.t.state.screen;
    const std::string message = c.message;
    EXPECT_EQ(screen.RowText(3), message + std::string(80 - message.size(), ' '));
    const std::string subject = net.t.dir.File("AREASUM.DAT") + c.remark;
    ASSERT_LE(subject.size(), 80u);
    EXPECT_EQ(screen.RowText(4), subject + std::string(80 - subject.size(), ' '));
    EXPECT_EQ(net.Charges(), kOldCharges) << subject;
    EXPECT_EQ(net.t.dir.Read("AREASUM.DAT"), c.traffic) << subject;
  }
}

// ECHOCOST.NET that cannot be replaced (here a directory stands under its name): the failure
// screen names ECHOCOST.NET, not the temporary the list was written to, and leaves none behind.
TEST(CalculateNetworkCost, AnEchoCostListThatCannotBeReplacedIsNamed) {
  EchoNet net;
  std::remove(net.t.dir.File(kEchoCostListFileName).c_str());
  std::filesystem::create_directory(net.t.dir.File(kEchoCostListFileName));
  net.t.dir.Write(std::string(kEchoCostListFileName) + "/kept", "x");
  const int status = RunWithFailureHandling(net.t.state, [&net] {
    CalculateNetworkCost(net.t.state);
    return 0;
  });
  EXPECT_EQ(status, 1);
  const std::string path = net.t.dir.File(kEchoCostListFileName);
  EXPECT_EQ(net.t.state.screen.RowText(4), path + std::string(80 - path.size(), ' '));
  EXPECT_EQ(net.t.dir.LeftTemporaries(), std::vector<std::string>{});
  EXPECT_EQ(net.Charges(), kOldCharges);
}

// Every file the calculation may write, as it stands; a sparse file of gigabytes by its size.
std::map<std::string, std::string> CostFiles(const TestState& t) {
  std::map<std::string, std::string> files;
  for (const char* name :
       {kNodeFile, kIndexFile, kAreaReceiverListFileName, kEchoCostListFileName, "AREASUM.DAT"}) {
    if (!t.dir.Exists(name)) {
      files[name] = "(none)";
    } else if (t.dir.Size(name) > (int64_t{1} << 30)) {
      files[name] = std::to_string(t.dir.Size(name)) + " bytes";
    } else {
      files[name] = t.dir.Read(name);
    }
  }
  return files;
}

std::string WithCharge(std::string nodes, int record_number, float charge) {
  return testing_support::WithSingleAt(std::move(nodes),
                                       static_cast<size_t>(record_number - 1) * 4096 + 169, charge);
}

// A NaN or infinite amount spread into the charges of healthy nodes, and one such as 3e38 would
// overflow the sums it enters: a stored charge or cost total that is not a sound amount stops the
// calculation with a failure naming its file and the node or net, before anything is written.
TEST(CalculateNetworkCost, ADamagedChargeOrCostTotalStopsItBeforeAnythingIsWritten) {
  enum class Where { kContributingFee, kEchoBilledCharge, kSharedCost, kVolumeCost };
  for (const testing_support::DamagedAmount& v : testing_support::DamagedAmounts()) {
    for (Where where : {Where::kContributingFee, Where::kEchoBilledCharge, Where::kSharedCost,
                        Where::kVolumeCost}) {
      SCOPED_TRACE(std::string(v.text) + " at " + std::to_string(static_cast<int>(where)));
      EchoNet net;
      const TestState& t = net.t;
      std::string named;
      switch (where) {
        case Where::kContributingFee:
          t.dir.Write(kNodeFile, WithCharge(t.dir.Read(kNodeFile), 4, v.value));
          named = t.dir.File(kNodeFile) + ": the periodic charge of 2:250/4.0 is damaged (" +
                  v.text + ")";
          break;
        case Where::kEchoBilledCharge:
          t.dir.Write(kNodeFile, WithCharge(t.dir.Read(kNodeFile), 1, v.value));
          named = t.dir.File(kNodeFile) + ": the periodic charge of 2:250/1.0 is damaged (" +
                  v.text + ")";
          break;
        case Where::kSharedCost:
        case Where::kVolumeCost: {
          const bool shared = where == Where::kSharedCost;
          const double total = static_cast<double>(v.value);
          WriteTestNetCosts(t.state.data_dir, {2, 250}, shared ? total : 100, shared ? 50 : total,
                            3, 1);
          named = t.dir.File("TALLYMAN.CFG") + ": the " +
                  (shared ? "shared cost" : "echo-volume cost") + " of net 2:250 is damaged (" +
                  common::NumberText(total) + ")";
          break;
        }
      }
      const std::map<std::string, std::string> before = CostFiles(t);
      try {
        CalculateNetworkCost(net.t.state);
        ADD_FAILURE() << "calculated";
      } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.code(), platform::kOverflow);
        EXPECT_EQ(failure.Subject(), named);
      }
      EXPECT_EQ(CostFiles(t), before);
    }
  }
  // A deleted record is never read: its damaged charge stops nothing.
  EchoNet net;
  net.t.dir.Write(
      kNodeFile, WithCharge(net.t.dir.Read(kNodeFile), 5, std::numeric_limits<float>::quiet_NaN()));
  CalculateNetworkCost(net.t.state);
  EXPECT_EQ(net.Charges()[0], kNewCharges[0]);
  EXPECT_EQ(net.Charges()[2], kNewCharges[2]);
}

// Fees of sound amounts taken off the shared cost can still make a share no record may hold: the
// calculation stops before it stores any charge.
TEST(CalculateNetworkCost, AShareBeyondASoundAmountStoresNothing) {
  TestState t;
  t.state.current_net = {2, 250};
  WriteTestNet(t.state.data_dir, {2, 250},
               {CostTestNode({2, 250, 1, 0}, 1, 1, -8e14f),
                CostTestNode({2, 250, 2, 0}, 1, 1, -8e14f), CostTestNode({2, 250, 3, 0}, 2, 0, 0)});
  WriteTestNetCosts(t.state.data_dir, {2, 250}, 9e14, 0, 1, 1);
  const std::map<std::string, std::string> before = CostFiles(t);
  try {
    CalculateNetworkCost(t.state);
    ADD_FAILURE() << "calculated";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.code(), platform::kOverflow);
    EXPECT_EQ(
        failure.Subject(),
        t.dir.File(kNodeFile) + ": the charge worked out for 2:250/3.0 is out of range (2.5E+15)");
  }
  EXPECT_EQ(CostFiles(t), before);
}

// Cut 1,000 bytes off a node file whose last record is a sharer, and the other sharer was charged
// both shares. A node file that is not whole records, an index word naming no record of it, or a
// node file or index larger than a net's files can be (a sparse 4 GiB file is named at once)
// stops the calculation with a failure naming the file, before anything is written.
TEST(CalculateNetworkCost, ACutOrHugeNodeFileStopsItBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    const char* file;         // the file changed and named
    int64_t length;           // its new length
    std::string index_words;  // the point area, appended to the index, when not empty
    int code;
    std::string named;
  } cases[] = {
      {"the last sharer cut by 1,000 bytes", kNodeFile, 2 * 4096 - 1000, "", 63,
       "7192 bytes, not whole records of 4096"},
      {"the last sharer cut whole", kNodeFile, 4096, "", 63, "the index names record 2 of 1"},
      {"a negative point word", kNodeFile, 2 * 4096, std::string("\xFE\xFF", 2), 63,
       "the index names record -2 of 2"},
      {"a node file of 4 GiB", kNodeFile, int64_t{4} << 30, "", 15,
       "4294967296 bytes, more than 134213632"},
      {"an index of 4 GiB", kIndexFile, int64_t{4} << 30, "", 15,
       "4294967296 bytes, more than 85534"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestState t;
    t.state.current_net = {2, 250};
    WriteTestNet(t.state.data_dir, {2, 250},
                 {CostTestNode({2, 250, 1, 0}, 2, 0, 0), CostTestNode({2, 250, 2, 0}, 2, 0, 0)});
    WriteTestNetCosts(t.state.data_dir, {2, 250}, 490, 0, 1, 1);
    if (!c.index_words.empty()) t.dir.Write(kIndexFile, t.dir.Read(kIndexFile) + c.index_words);
    std::filesystem::resize_file(t.dir.File(c.file), static_cast<uintmax_t>(c.length));
    const std::map<std::string, std::string> before = CostFiles(t);
    try {
      CalculateNetworkCost(t.state);
      ADD_FAILURE() << "calculated";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.code(), c.code);
      EXPECT_EQ(failure.Subject(), t.dir.File(c.file) + ": " + c.named);
    }
    EXPECT_EQ(CostFiles(t), before);
  }
  // Whole, the two sharers pay 245.00 each.
  TestState t;
  t.state.current_net = {2, 250};
  WriteTestNet(t.state.data_dir, {2, 250},
               {CostTestNode({2, 250, 1, 0}, 2, 0, 0), CostTestNode({2, 250, 2, 0}, 2, 0, 0)});
  WriteTestNetCosts(t.state.data_dir, {2, 250}, 490, 0, 1, 1);
  CalculateNetworkCost(t.state);
  const std::string nodes = t.dir.Read(kNodeFile);
  const auto bytes =
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(nodes.data()), nodes.size());
  EXPECT_EQ(common::GetSingle(bytes, 169), 245.0f);
  EXPECT_EQ(common::GetSingle(bytes, 4096 + 169), 245.0f);
}

TEST(CalculateNetworkCost, DrawsItsBoxAndNet) {
  EchoNet net;
  CalculateNetworkCost(net.t.state);
  const platform::Screen& screen = net.t.state.screen;
  EXPECT_EQ(screen.TextAt(13, 28, 24), "CALCULATING NETWORK COST");
  // 21 characters centred on column 40: 29.5 goes to the even column 30.
  EXPECT_EQ(screen.TextAt(15, 30, 21), "Calculating Net 2:250");
  testing_support::ExpectScreenGolden(screen, "billing/cost/testdata/cost_calculation",
                                      testing_support::GoldenPlanes::kTextAndColours);
}

TEST(CalculateNetworkCost, UndistributedVolumeCostWaitsForAKey) {
  EchoNet net;
  std::remove(net.t.dir.File("AREASUM.DAT").c_str());
  EXPECT_TRUE(testing_support::RunToKeyWait([&net] { CalculateNetworkCost(net.t.state); }));
  // The charges are stored before the box is shown.
  EXPECT_EQ(net.Charges(), (std::vector<float>{0, 0, 90, 10, 7, 3}));
  testing_support::ExpectScreenGolden(net.t.state.screen,
                                      "billing/cost/testdata/undistributed_volume_cost");
}

// Every file change of the calculation failing, or the program stopping there: each file is
// either as it was or as the calculation makes it, a record's charge is old or new and nothing
// else of it changed, and a second run finishes the work.
TEST(CalculateNetworkCost, SurvivesAFailureOrStopAtEveryFileChange) {
  std::optional<EchoNet> net;
  std::string old_nodes, old_traffic, old_areas;
  auto setup = [&] {
    net.emplace();
    old_nodes = net->t.dir.Read(kNodeFile);
    old_traffic = net->t.dir.Read("AREASUM.DAT");
    old_areas = net->t.dir.Read(kAreaReceiverListFileName);
  };
  auto calculate = [&] { CalculateNetworkCost(net->t.state); };
  const int64_t total =
      testing_support::SweepFileFaults(setup, calculate, [&](const testing_support::FaultedRun&) {
        const std::string areas = net->t.dir.Read(kAreaReceiverListFileName);
        EXPECT_TRUE(areas == old_areas || areas == kNewAreas);
        const std::string echo_costs = net->t.dir.Read(kEchoCostListFileName);
        EXPECT_TRUE(echo_costs == "OLD\r\n" || echo_costs == kNewEchoCosts);
        const std::string traffic = net->t.dir.Read("AREASUM.DAT");
        EXPECT_TRUE(traffic == old_traffic || traffic == WithStartDay(old_traffic, kToday));
        std::vector<float> charges = net->Charges();
        for (size_t i = 0; i < charges.size(); ++i) {
          EXPECT_TRUE(charges[i] == kOldCharges[i] || charges[i] == kNewCharges[i]) << i;
        }
        std::string nodes = net->t.dir.Read(kNodeFile);
        ASSERT_EQ(nodes.size(), old_nodes.size());
        for (size_t record = 0; record < 6; ++record) {
          for (size_t i = 0; i < 4; ++i) {
            nodes[record * 4096 + 169 + i] = old_nodes[record * 4096 + 169 + i];
          }
        }
        EXPECT_EQ(nodes, old_nodes);

        calculate();
        EXPECT_EQ(net->t.dir.Read(kAreaReceiverListFileName), kNewAreas);
        EXPECT_EQ(net->t.dir.Read(kEchoCostListFileName), kNewEchoCosts);
        EXPECT_EQ(net->Charges(), kNewCharges);
      });
  EXPECT_GT(total, 6);
}

}  // namespace
}  // namespace billing
