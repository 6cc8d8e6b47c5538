// The compiler on two real weekly FidoNet nodelists: net 2:5020, the largest of the world list
// (unchanged between the two weeks), and net 1:374, which gained a node, lost one and got one
// back. Everything expected is read from the lists here, independently of the compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "billing/compiler/compile_testing.h"
#include "billing/compiler/nodelist_group.h"
#include "common/values/value_routines.h"
#include "platform/files/text_file.h"
#include "testing/temp_dir.h"

namespace billing {
namespace {

// One node number of a segment as the test expects it. The names are in the form Name gives them,
// and listed is set once any entry for that number is not a Down line.
struct ListedNode {
  std::string system;
  std::string sysop;
  bool listed = false;  // at least one entry without "Down,"
};

// Builds a name the way the record is compared: underscores become blanks, letters are upper-cased
// and only 25 characters are kept, so Net_Hub gives NET HUB.
std::string Name(const std::vector<std::string>& fields, size_t index, const char* unknown) {
  // A field counts only when a comma follows it.
  if (index + 1 >= fields.size() || fields[index].empty()) return unknown;
  std::string name = fields[index];
  for (char& c : name) {
    if (c == '_') c = ' ';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name.substr(0, 25);
}

// Splits at every comma and keeps empty fields: n commas give n+1 fields, so "Hub,100,,X" gives
// Hub, 100, an empty field and X.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
    fields.push_back(line.substr(start, comma - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

// The nodes of zone:net's segment by node number, the last entry of a number giving the names.
std::map<int, ListedNode> Segment(const std::string& list_file, int zone, int net) {
  std::map<int, ListedNode> nodes;
  int current_zone = 0;
  bool inside = false;
  for (const std::string& line : platform::ReadTextLines(list_file)) {
    if (line.empty() || line[0] == ';') continue;
    std::vector<std::string> fields = Fields(line);
    const std::string keyword = fields[0];
    // Zone, Host and Region lines each start a segment. Only a Zone line changes the zone, so a
    // Host or Region matches only within the zone seen last. The segment's header is kept as node
    // 0.
    if (keyword == "Zone" || keyword == "Host" || keyword == "Region") {
      const int number = std::stoi(fields[1]);
      if (keyword == "Zone") current_zone = number;
      inside = current_zone == zone && number == net;
      if (inside) {
        nodes[0] = ListedNode{Name(fields, 2, "** UNKNOWN ENTRY **"),
                              Name(fields, 4, "** UNKNOWN SYSOP **"), true};
      }
      continue;
    }
    // Skips entries outside the segment, and entries whose number field is empty or longer than
    // four characters, before std::stoi reads the number.
    if (!inside || fields.size() < 2 || fields[1].empty() || fields[1].size() > 4) continue;
    const int number = std::stoi(fields[1]);
    ListedNode& node = nodes[number];
    node.system = Name(fields, 2, "** UNKNOWN ENTRY **");
    node.sysop = Name(fields, 4, "** UNKNOWN SYSOP **");
    // A later entry with the same number overwrites the names but cannot clear listed.
    node.listed = node.listed || keyword != "Down";
  }
  return nodes;
}

// The lines of one section of the last block of a compile report: the lines after `heading`
// and its dashes, up to the next empty line.
std::set<std::string> Section(const std::string& report, const std::string& heading) {
  // Only the last report block is searched, so earlier compilations in the same report do not
  // match. The line after the heading is its dashes, which the second find skips.
  const size_t block = report.rfind("TALLYNET SYSTEM");
  size_t at = report.find(heading + "\r\n", block);
  at = report.find("\r\n", at + heading.size() + 2) + 2;
  std::set<std::string> lines;
  // Stops at the first empty line, where the next CR LF sits right at the current position.
  for (size_t end; (end = report.find("\r\n", at)) != at; at = end + 2) {
    lines.insert(report.substr(at, end - at));
  }
  return lines;
}

// The form of a line in the back-up and gone-down sections. NewLine differs only in padding the
// address to 15 characters.
std::string StateLine(int zone, int net, int node, const ListedNode& listed) {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node) + ".0  " +
         Pad(common::TrimText(listed.system), 25) + "  Sysop: " + common::TrimText(listed.sysop);
}

std::string NewLine(int zone, int net, int node, const ListedNode& listed) {
  return Pad(std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node) + ".0",
             15) +
         "  " + Pad(common::TrimText(listed.system), 25) +
         "  Sysop: " + common::TrimText(listed.sysop);
}

// Checks each record of zone:net against the list: the same count, every node number present,
// point 0, names padded to 25, and state 1 for a listed node or 2 for one that was only ever Down.
void ExpectRecordsFollowTheList(const TestState& t, int zone, int net,
                                const std::map<int, ListedNode>& list) {
  std::vector<common::NodeRecord> records =
      NodeRecords(t, {static_cast<float>(zone), static_cast<float>(net)});
  ASSERT_EQ(records.size(), list.size()) << zone << ":" << net;
  for (const common::NodeRecord& record : records) {
    auto node = list.find(record.address.node);
    ASSERT_NE(node, list.end()) << record.address.node;
    EXPECT_EQ(record.address.point, 0);
    EXPECT_EQ(record.system_name, Pad(node->second.system, 25)) << record.address.node;
    EXPECT_EQ(record.sysop_name, Pad(node->second.sysop, 25)) << record.address.node;
    EXPECT_EQ(record.system_state, node->second.listed ? 1 : 2) << record.address.node;
  }
}

TEST(CompileRealNodelists, TwoWeeksOfTheWorldList) {
  const std::string data = testing_support::SharedDataDir();
  const std::string first = data + "/nodelists/NODELIST.362";
  const std::string second = data + "/nodelists/NODELIST.003";
  if (data.empty() || !std::filesystem::exists(first) || !std::filesystem::exists(second)) {
    GTEST_SKIP() << "the real nodelists are not here";
  }
  TestState t({}, "NODELIST FIDONET");
  std::filesystem::create_directory(t.dir.File("NL"));
  // Points the FIDONET domain at NL/NODELIST in the temporary directory, where the real lists are
  // linked in one week at a time.
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NL") + "/NODELIST\r\n");
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n");
  ConfigureNet(t, 2, 5020, "FIDONET");
  ConfigureNet(t, 1, 374, "FIDONET");
  // With only list 362 there and nothing compiled yet, the search takes it.
  std::filesystem::create_symlink(first, t.dir.File("NL/NODELIST.362"));
  CompileNodelistGroup(t.state, "FIDONET");

  const std::map<int, ListedNode> moscow_first = Segment(first, 2, 5020);
  const std::map<int, ListedNode> net374_first = Segment(first, 1, 374);
  ASSERT_EQ(moscow_first.size(), 729u);
  ExpectRecordsFollowTheList(t, 2, 5020, moscow_first);
  ExpectRecordsFollowTheList(t, 1, 374, net374_first);

  // List 003 lies ahead of 362 on the circle, so the second compilation reads it.
  std::filesystem::create_symlink(second, t.dir.File("NL/NODELIST.003"));
  CompileNodelistGroup(t.state, "FIDONET");
  for (auto [zone, net] : {std::pair{2, 5020}, std::pair{1, 374}}) {
    const std::map<int, ListedNode> before = Segment(first, zone, net);
    const std::map<int, ListedNode> after = Segment(second, zone, net);
    std::set<std::string> added, back_up, gone_down;
    // The report's expected sections are derived from the two segments. A number present only this
    // week is added; one that was Down last week and is listed now is back up.
    for (const auto& [node, listed] : after) {
      auto old = before.find(node);
      if (old == before.end()) {
        added.insert(NewLine(zone, net, node, listed));
      } else if (!old->second.listed && listed.listed) {
        back_up.insert(StateLine(zone, net, node, listed));
      }
    }
    // A node listed last week that is gone or only Down now has gone down. Its names come from
    // this week's entry when there is one.
    for (const auto& [node, listed] : before) {
      auto now = after.find(node);
      if (listed.listed && (now == after.end() || !now->second.listed)) {
        gone_down.insert(StateLine(zone, net, node, now == after.end() ? listed : now->second));
      }
    }
    if (net == 374) {
      EXPECT_EQ(added.size(), 1u);
      EXPECT_EQ(back_up.size(), 1u);
      EXPECT_EQ(gone_down.size(), 1u);
    }
    const std::string report =
        CompileReport(t, {static_cast<float>(zone), static_cast<float>(net)});
    ASSERT_NE(report.find("Nodelist: NODELIST.003"), std::string::npos);
    std::set<std::string> new_lines;
    // Only lines with a Sysop part are compared, since the section may hold other lines.
    for (const std::string& line : Section(report, "NEW NODES ADDED TO BILLING LIST")) {
      if (line.find("  Sysop: ") != std::string::npos) new_lines.insert(line);
    }
    EXPECT_EQ(new_lines, added) << zone << ":" << net;
    EXPECT_EQ(Section(report, "SYSTEMS THAT WERE DOWN THAT ARE NOW BACK UP"), back_up);
    EXPECT_EQ(Section(report, "ACTIVE SYSTEMS THAT HAVE GONE DOWN"), gone_down);

    // Every node either week listed has a record; its state is this week's.
    std::map<int, ListedNode> both = before;
    // For a number in both weeks, this week's entry wins. A number missing this week is expected
    // with state 2.
    for (const auto& [node, listed] : after) both[node] = listed;
    for (auto& [node, listed] : both) {
      if (after.find(node) == after.end()) listed.listed = false;
    }
    ExpectRecordsFollowTheList(t, zone, net, both);
  }
  const std::string log = t.dir.Read("TALLYMAN.LOG");
  // The log names the list by its three-digit number. It counts the 729 systems of 2:5020 with
  // none new, since the first week already had them all.
  EXPECT_NE(log.find(" > Processed FIDONET nodelist #003\r\n"), std::string::npos);
  EXPECT_NE(log.find("   2:5020  729 systems scanned, None new\r\n"), std::string::npos);
}

}  // namespace
}  // namespace billing
