/*
 * Checks the network cost arithmetic through Calculate, which chains the even share, the echo
 * costs and the new charges as the feature does, but takes literal node lists, AREAS.NET lines,
 * traffic pairs and exclusion lines instead of files. The tests compare the pool, the ECHOCOST.NET
 * lines and the charge vector with values worked out by hand. Charge vectors are compared exactly,
 * so each expected float must be the one that cent rounding produces. Tables of cases name each
 * case with SCOPED_TRACE.
 */
#include "billing/cost/network_cost.h"

#include <gtest/gtest.h>

namespace billing {
namespace {

// Every node sits in 2:250 as point 0, so its address text is 2:250/<node>.0, the form the
// receiver tokens of the area lines in these tests use.
ChargedNode Node(int16_t node, int16_t cost_basis, int16_t fixed_fee_flag = 0, float charge = 0) {
  return ChargedNode{{2, 250, node, 0}, cost_basis, fixed_fee_flag, charge};
}

// The three results of one run, so that a test can check any stage.
struct Outcome {
  EvenShare even;
  EchoCosts echo;
  std::vector<float> charges;
};

// The calculation as the feature runs it, over values instead of files.
Outcome Calculate(const std::vector<ChargedNode>& nodes, const CostSettings& settings,
                  const std::vector<std::string>& area_lines = {},
                  const std::vector<std::pair<std::string, int32_t>>& traffic = {},
                  const std::vector<std::string>& exclusions = {}) {
  Outcome outcome;
  outcome.even = CalculateEvenShare(nodes, settings);
  // Echo costs are worked out only when some node bills by echo volume and the net has a volume
  // cost. Otherwise outcome.echo stays empty, CalculateCharges gets no area costs, and echo-volume
  // nodes are charged 0, as the case without a volume cost expects.
  if (!outcome.even.echo_billed.empty() && settings.volume_share_cost > 0) {
    common::TrafficData data{0, {}};
    // Each pair becomes one echo record with that tag and byte count, in the order given.
    for (const auto& [tag, bytes] : traffic) data.echos.push_back({tag, bytes, 1});
    outcome.echo = CalculateEchoCosts(ParseAreaReceiverLines(area_lines), outcome.even.echo_billed,
                                      TrafficBytesByTag(data), ParseEchoExclusions(exclusions),
                                      settings.volume_share_cost);
  }
  // The share reaches every sharer whether or not the echo costs were worked out.
  outcome.charges = CalculateCharges(nodes, settings, outcome.even.share, outcome.echo.area_costs);
  return outcome;
}

// First case traced: node 4's contributing fee of 10 leaves 100 - 10 = 90, which splits over nodes
// 1 to 3 at 30 each. Node 5, with flag 2, keeps its own 5.
TEST(CalculateNetworkCost, EvenShareAfterTheContributingFixedFees) {
  struct Case {
    const char* what;
    std::vector<ChargedNode> nodes;
    CostSettings settings;
    // The pool is compared within float tolerance. It can go negative, and it is still computed
    // when no node shares it.
    float pool;
    // Charges follow the node order: 200 / 3 = 66.666… rounds to 66.67, and half up sends -0.125
    // to -0.12 but 0.125 to 0.13.
    std::vector<float> charges;
  } cases[] = {
      {"fixed fee 10 with flag 1 contributes, fee 5 with flag 2 does not",
       {Node(1, 2), Node(2, 2), Node(3, 2), Node(4, 1, 1, 10), Node(5, 1, 2, 5)},
       {100, 0, 1, 1},
       90,
       {30, 30, 30, 10, 5}},
      {"200 over three",
       {Node(1, 2), Node(2, 2), Node(3, 2)},
       {200, 0, 1, 1},
       200,
       {66.67f, 66.67f, 66.67f}},
      {"100 over three",
       {Node(1, 2), Node(2, 2), Node(3, 2)},
       {100, 0, 1, 1},
       100,
       {33.33f, 33.33f, 33.33f}},
      {"cost basis 0 takes the net's default 2",
       {Node(1, 0), Node(2, 2)},
       {100, 0, 2, 1},
       100,
       {50, 50}},
      {"fixed-fee flag 0 takes the net's default: 2 does not contribute",
       {Node(1, 2), Node(2, 1, 0, 40)},
       {100, 0, 1, 2},
       100,
       {100, 40}},
      {"fees above the shared cost give a negative share",
       {Node(1, 2), Node(2, 1, 1, 130)},
       {100, 0, 1, 1},
       -30,
       {-30, 130}},
      {"no sharers: nobody gets the pool", {Node(1, 1, 1, 10)}, {100, 0, 1, 1}, 90, {10}},
      {"charges are rounded half up: 0.125 gives 0.13, a share of -0.125 gives -0.12",
       {Node(1, 2), Node(2, 1, 1, 0.125f)},
       {0, 0, 1, 1},
       -0.125f,
       {-0.12f, 0.13f}},
      {"echo-volume nodes pay 0 in a net without a volume cost",
       {Node(1, 3, 0, 12.5f), Node(2, 2)},
       {10, 0, 1, 1},
       10,
       {0, 10}},
      {"other cost bases keep their own charge",
       {Node(1, 7, 0, 12.345f)},
       {10, 0, 1, 1},
       10,
       {12.35f}},
      // Rounded once on the value: a 7-digit text of it (1234.565, 1999.995) rounded up a cent.
      {"a share of 1234.5647 is 1234.56",
       {Node(1, 2)},
       {1234.5647, 0, 1, 1},
       1234.5647f,
       {1234.56f}},
      {"a fixed fee of 1999.9947 is 1999.99",
       {Node(1, 1, 2, 1999.9947f)},
       {0, 0, 1, 1},
       0,
       {1999.99f}},
  };
  // Each case runs with no areas, traffic or exclusions, so only the even share and the charges
  // take part.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome outcome = Calculate(c.nodes, c.settings);
    EXPECT_FLOAT_EQ(outcome.even.pool, c.pool);
    EXPECT_EQ(outcome.charges, c.charges);
  }
}

// X and Y pay by echo volume, Z shares the even cost; BOATS is read by all three, FISH by X.
const std::vector<ChargedNode> kEchoNet{Node(1, 3), Node(2, 3), Node(3, 2)};
const std::vector<std::string> kAreaLines{
    "BOATS               2:250/1.0 2:250/2.0 2:250/3.0 ",
    "FISH                2:250/1.0 ",
};
// The traffic is listed in the opposite order to the areas, yet the ECHOCOST.NET lines still come
// in area order.
const std::vector<std::pair<std::string, int32_t>> kTraffic{{"FISH", 1000}, {"BOATS", 3000}};

TEST(CalculateNetworkCost, EchoCostsByTrafficVolume) {
  // Node 3 alone shares the 20. BOATS carries 3000 of 4000 bytes, so it takes 75% of 50 = 37.5,
  // split over its two echo-billed readers (the sharer is not counted) at 18.75 each. FISH takes
  // 25% = 12.5 for node 1 alone, which makes node 1's charge 18.75 + 12.5 = 31.25.
  Outcome outcome = Calculate(kEchoNet, {20, 50, 1, 1}, kAreaLines, kTraffic);
  EXPECT_FLOAT_EQ(outcome.echo.total_volume, 4000);
  EXPECT_EQ(outcome.echo.lines,
            (std::vector<std::string>{
                "BOATS                     3000    2 75.0000%   37.5000   18.7500",
                "FISH                      1000    1 25.0000%   12.5000   12.5000",
            }));
  EXPECT_EQ(outcome.charges, (std::vector<float>{31.25f, 18.75f, 20}));
}

TEST(CalculateNetworkCost, ExcludedAreaCostsNothingAndLeavesTheTotal) {
  // The exclusion line is trimmed to FISH, and the empty line matches no tag. FISH keeps its line,
  // priced 0 and marked EXCLUDED, with its percentage taken of the 3000 bytes left. BOATS now
  // takes the whole 50, or 25 per reader.
  Outcome outcome = Calculate(kEchoNet, {20, 50, 1, 1}, kAreaLines, kTraffic, {"  FISH  ", ""});
  EXPECT_FLOAT_EQ(outcome.echo.total_volume, 3000);
  EXPECT_EQ(outcome.echo.lines,
            (std::vector<std::string>{
                "BOATS                     3000    2 %100.0000%   50.0000   25.0000",
                "FISH                      1000    1 33.3333%    0.0000    0.0000 EXCLUDED",
            }));
  EXPECT_EQ(outcome.charges, (std::vector<float>{25, 25, 20}));
}

TEST(CalculateNetworkCost, AreasWithoutBilledReceiversOrTrafficGetNoLine) {
  const std::vector<std::string> lines{
      "SAILS               2:250/3.0 ",                  // only the sharer reads it
      "CARS                2:250/1.0 ",                  // no traffic record
      "",                                                // empty lines are skipped
      "boats               2:250/2.0 ",                  // tags match exactly: no traffic
      "ABCDEFGHIJKLMNOPQRSTUVWXY 2:250/1.0 2:250/2.0 ",  // a long tag, matched whole
      "BOATS               12:250/1.0 ",                 // not 2:250/1.0
  };
  // Only the 25-character tag qualifies: it takes its own 1000 bytes, not the 7000 of its
  // 20-character prefix, so it costs the whole 10 and each of its two readers pays 5. The pool is
  // 0, so the sharer pays 0.
  Outcome outcome = Calculate(kEchoNet, {0, 10, 1, 1}, lines,
                              {{"SAILS", 500},
                               {"ABCDEFGHIJKLMNOPQRSTUVWXY", 1000},
                               {"ABCDEFGHIJKLMNOPQRST", 7000},
                               {"BOATS", 9000}});
  EXPECT_EQ(outcome.echo.lines,
            (std::vector<std::string>{
                "ABCDEFGHIJKLMNOPQRSTUVWXY       1000    2 %100.0000%   10.0000    5.0000",
            }));
  EXPECT_EQ(outcome.charges, (std::vector<float>{5, 5, 0}));
}

TEST(CalculateNetworkCost, TotalVolumeOfZeroDividesNothing) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int32_t>> traffic;
    std::vector<std::string> exclusions;
    std::vector<std::string> lines;
  } cases[] = {
      {"areas counted with 0 bytes",
       {{"BOATS", 0}, {"FISH", 0}},
       {},
       {"BOATS                        0    2  0.0000%    0.0000    0.0000",
        "FISH                         0    1  0.0000%    0.0000    0.0000"}},
      {"every area with traffic excluded",
       {{"BOATS", 3000}, {"FISH", 1000}},
       {"BOATS", "FISH"},
       {"BOATS                     3000    2  0.0000%    0.0000    0.0000 EXCLUDED",
        "FISH                      1000    1  0.0000%    0.0000    0.0000 EXCLUDED"}},
      {"no traffic data", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In every case the echo nodes pay 0 and the sharer keeps the 20, since no bytes are billable.
    Outcome outcome = Calculate(kEchoNet, {20, 50, 1, 1}, kAreaLines, c.traffic, c.exclusions);
    EXPECT_EQ(outcome.echo.total_volume, 0);
    EXPECT_EQ(outcome.echo.lines, c.lines);
    EXPECT_EQ(outcome.charges, (std::vector<float>{0, 0, 20}));
  }
}

TEST(CalculateNetworkCost, CostsAreCutToFourDecimalsAndChargesRoundedToCents) {
  // 1000 of 3000 bytes of 10.00 is 3.3333 for the area; over two receivers 1.6666 each; the
  // receiver of both areas pays 6.6666 + 1.6666, which is 8.33.
  const std::vector<ChargedNode> nodes{Node(1, 3), Node(2, 3)};
  Outcome outcome =
      Calculate(nodes, {0, 10, 1, 1},
                {"BOATS               2:250/1.0 ", "FISH                2:250/1.0 2:250/2.0 "},
                {{"BOATS", 2000}, {"FISH", 1000}});
  EXPECT_EQ(outcome.echo.lines,
            (std::vector<std::string>{
                "BOATS                     2000    1 66.6666%    6.6666    6.6666",
                "FISH                      1000    2 33.3333%    3.3333    1.6666",
            }));
  // Node 1 pays 6.6666 + 1.6666 = 8.3332, which becomes 8.33, and node 2 pays 1.6666, which
  // becomes 1.67. Costs are cut to four decimals per area, and the cent rounding is applied to
  // each node's total.
  EXPECT_EQ(outcome.charges, (std::vector<float>{8.33f, 1.67f}));
}

TEST(CalculateNetworkCost, EchoChargesAreRoundedOnceOnTheirSum) {
  // Sums of receiver costs met in a real net; each was stored a cent high.
  const std::vector<ChargedNode> nodes{Node(1, 3), Node(2, 3), Node(3, 3)};
  const std::vector<AreaCost> costs{
      {"BOATS", 3377.3844, {"2:250/1.0"}},
      {"FISH", 6000.7645, {"2:250/2.0"}},
      {"SAILS", 76.0, {"2:250/2.0"}},
      {"CARS", 3075.0749, {"2:250/3.0"}},
  };
  // Node 2 reads FISH and SAILS: 6000.7645 + 76.0 = 6076.7645 is rounded once, to 6076.76. Nodes 1
  // and 3 read one area each.
  EXPECT_EQ(CalculateCharges(nodes, {0, 10, 1, 1}, 0, costs),
            (std::vector<float>{3377.38f, 6076.76f, 3075.07f}));
}

}  // namespace
}  // namespace billing
