#include "billing/compiler/net_entry_compiler.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "billing/accounts/node_database_writer.h"
#include "billing/compiler/compile_report.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/config_store.h"
#include "common/activity_log.h"
#include "common/node_index.h"
#include "common/node_record.h"
#include "common/number_text.h"
#include "common/record_bytes.h"
#include "common/value_routines.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/text_file.h"

namespace billing {

namespace {

using common::NodeAddress;
using common::NodeRecord;

constexpr char kUnknownEntry[] = "** UNKNOWN ENTRY **";
constexpr char kUnknownSysop[] = "** UNKNOWN SYSOP **";
constexpr int kHighestPointNumber = 32767;
// A pointlist's Host line above this number makes every entry after it a point.
constexpr double kPointNetHostNumber = 29000;
// The widest system name the box shows centred: wider ones would cover its frame.
constexpr size_t kShownNameWidth = 58;

// keyword is upper case and ends with its comma.
bool BeginsWith(std::string_view line, std::string_view keyword) {
  return line.size() >= keyword.size() &&
         common::UpperCase(line.substr(0, keyword.size())) == keyword;
}

bool OpensSegment(std::string_view line) {
  return BeginsWith(line, "HOST,") || BeginsWith(line, "ZONE,") || BeginsWith(line, "REGION,");
}

bool IsComment(std::string_view line) {
  size_t first = line.find_first_not_of(' ');
  return first != std::string_view::npos && line[first] == ';';
}

// The number field: the text between the first and the second comma.
std::string_view NumberField(std::string_view line) {
  size_t first = line.find(',');
  if (first == std::string_view::npos) return {};
  size_t second = line.find(',', first + 1);
  return line.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

// A number field that is a whole number from lowest to highest: digits only, blanks around
// them allowed.
std::optional<int> WholeNumber(std::string_view field, int lowest, int highest) {
  std::string text = common::TrimText(field);
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  int value = std::stoi(text);
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// Field field_number (from 1) of an entry: the text up to the next comma. A field that is
// missing, empty, or the last of its line (no comma after it) gives `unknown`.
std::string EntryName(std::string_view line, int field_number, const char* unknown) {
  size_t start = 0;
  for (int i = 1; i < field_number; ++i) {
    size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) return unknown;
    start = comma + 1;
  }
  size_t end = line.find(',', start);
  if (end == std::string_view::npos || end == start) return unknown;
  return common::UpperCase(UnderscoresToBlanks(line.substr(start, end - start)));
}

// Names are compared as the record can hold them: upper case, cut to their 25 characters, and
// trimmed on both sides, since the stored field is padded (a name whose 25th character is a
// blank would otherwise differ from itself every week).
std::string ComparableName(std::string_view name) {
  return common::TrimText(common::UpperCase(common::TrimText(name)).substr(0, 25));
}

std::string ReportFileName(const BillingState& state, float zone, float net) {
  return state.DataFile("N" + common::NetFileKey(zone, net) + ".NLR");
}

// The block ends with a line end, which AppendTextLine writes back with the rest in one write.
void AppendReport(const BillingState& state, float zone, float net, std::string block) {
  block.resize(block.size() - 2);
  platform::AppendTextLine(ReportFileName(state, zone, net), block);
}

void DrawScanScreen(BillingState& state, const std::string& net_text) {
  platform::Screen& screen = state.screen;
  BlankCompileRows(state);
  ShowStatusLine(state, "Scanning your network's NODELIST entries...");
  // The status line leaves its own colours; everything in the box is on its blue.
  screen.Color(11, 1);
  screen.Locate(13, 12);
  screen.Print("Scanning Net:         ");
  screen.Color(15, 1);
  screen.Print(net_text);
  screen.Color(11, 1);
  screen.Locate(15, 12);
  screen.Print("Nodes Counted In Net: ");
  screen.Locate(16, 12);
  screen.Print("Currently Processing: ");
}

void ShowEntry(BillingState& state, int entry_count, const NodeAddress& address,
               const std::string& system_name) {
  platform::Screen& screen = state.screen;
  screen.Color(15, 1);
  screen.Locate(15, 34);
  screen.Print(std::to_string(entry_count));
  screen.Locate(16, 34);
  screen.Print(common::FixedText(common::FormatAddress(address), 20));
  screen.Locate(17, 11);
  screen.Print(std::string(59, ' '));
  std::string name = common::TrimText(system_name).substr(0, kShownNameWidth);
  int column = 34;
  if (name.size() >= 30) {
    column = static_cast<int>(std::nearbyint(40.0 - static_cast<double>(name.size()) / 2.0));
  }
  screen.Locate(17, column);
  screen.Print(name);
}

// One entry of the scan: its address, its marks and the line it came from.
struct Entry {
  NodeAddress address;
  bool down = false;
  bool hub = false;
  std::string_view line;  // the fields are read from it
  std::string kept;       // stored as NodelistLine
};

// Where the scan stands: the node that entries are counted under (the boss of a pointlist, the
// node before a "Point," line) and whether a Host line above 29000 made every entry a point.
struct ScanPosition {
  float zone = 0;
  float net = 0;
  int16_t node_number = 0;
  std::string node_text = "0";  // as the list spells it, for the report of a refused node
  bool node_valid = true;
  bool point_net_mode = false;

  NodeAddress Address(int16_t point) const {
    return NodeAddress{common::RoundToInt16(zone), common::RoundToInt16(net), node_number, point};
  }
};

// The address of the entry that a line after the segment's first makes, or nullopt for a line
// that is no entry: a comment, a pointlist's Host, Zone or Region line, a line of a pointlist
// that is no point (neither "Point," nor point-net mode), and an entry whose number cannot be
// compiled, which gets its report line here.
std::optional<NodeAddress> ReadEntryAddress(std::string_view line, bool pointlist,
                                            ScanPosition& position, std::string& report) {
  if (IsComment(line)) return std::nullopt;
  if (pointlist && OpensSegment(line)) {
    if (BeginsWith(line, "HOST,") &&
        common::NumericValue(NumberField(line)) > kPointNetHostNumber) {
      position.point_net_mode = true;
    }
    return std::nullopt;
  }
  const std::string number_text = common::TrimText(NumberField(line));
  const bool point_line = BeginsWith(line, "POINT,");
  if (point_line || pointlist) {
    if (!point_line && !position.point_net_mode) return std::nullopt;
    std::optional<int> point = WholeNumber(number_text, 1, kHighestPointNumber);
    if (!position.node_valid || !point) {
      report += RefusedEntryLine(common::ZoneNetText(position.zone, position.net) + "/" +
                                     position.node_text + "." + number_text,
                                 position.node_valid) +
                "\r\n";
      return std::nullopt;
    }
    return position.Address(static_cast<int16_t>(*point));
  }
  std::optional<int> node = WholeNumber(number_text, 0, common::kHighestNodeNumber);
  position.node_text = number_text;
  position.node_valid = node.has_value();
  if (!node) {
    report +=
        RefusedEntryLine(
            common::ZoneNetText(position.zone, position.net) + "/" + number_text + ".0", false) +
        "\r\n";
    return std::nullopt;
  }
  position.node_number = static_cast<int16_t>(*node);
  return position.Address(0);
}

// What the scan counts and lists for one net.
struct ScanTally {
  int entry_count = 0;
  int new_count = 0;
  std::string listed;  // NET.TMP: "*" + node + "*" per listed entry
  std::vector<bool> listed_nodes = std::vector<bool>(common::kNodeSlotCount, false);
  std::string report;
};

void CompileEntry(BillingState& state, CompileSession& session, common::NodeDatabase& database,
                  common::RecordKeyCache& keys, const std::string& today, const Entry& entry,
                  ScanTally& tally) {
  if (!entry.down) {
    tally.listed += "*" + std::to_string(entry.address.node) + "*";
    tally.listed_nodes[static_cast<size_t>(entry.address.node)] = true;
  }
  NodeRecord& work = state.node_work_record;
  work.address = entry.address;
  const bool found = common::FindNodeRecord(database, work, state.node_compare_record, &keys);
  ++tally.entry_count;
  const std::string system_name = EntryName(entry.line, 3, kUnknownEntry);
  const std::string sysop_name = EntryName(entry.line, 5, kUnknownSysop);
  ShowEntry(state, tally.entry_count, entry.address, system_name);
  const int16_t hub_flag = entry.hub ? -1 : 0;

  if (!found) {
    ++tally.new_count;
    work = common::NewNodeRecord(entry.address, state.config_buffer, today);
    work.system_name = common::FixedText(system_name, 25);
    work.sysop_name = common::FixedText(sysop_name, 25);
    work.system_state = entry.down ? 2 : 1;
    work.hub_flag = hub_flag;
    work.nodelist_line = common::FixedText(entry.kept, 120);
    if (WriteNodeRecord(state, WriteMode::kAddOnly, database, &keys) == WriteResult::kAdded) {
      tally.report += NewRecordLine(work.address, work.system_name, work.sysop_name) + "\r\n";
    }
  } else {
    const NodeRecord& stored = state.node_compare_record;
    const bool sysop_changed = ComparableName(stored.sysop_name) != ComparableName(sysop_name);
    const bool system_changed = ComparableName(stored.system_name) != ComparableName(system_name);
    const bool hub_changed = stored.hub_flag != hub_flag;
    const bool line_changed = common::TrimText(stored.nodelist_line) != entry.kept;
    const NodeAddress& address = entry.address;
    if (sysop_changed) {
      tally.report += SysopChangedLine(address, stored.sysop_name, sysop_name) + "\r\n";
    }
    if (system_changed) {
      tally.report += SystemChangedLine(address, stored.system_name, system_name) + "\r\n";
    }
    if (hub_changed) tally.report += HubChangedLine(address, entry.hub) + "\r\n";
    if (line_changed) tally.report += NodelistLineChangedLine(address) + "\r\n";
    if (sysop_changed || system_changed || hub_changed || line_changed) {
      tally.report += std::string(kRecordUpdatedLine) + "\r\n";
      work = stored;
      work.nodelist_line = common::FixedText(entry.kept, 120);
      work.hub_flag = hub_flag;
      work.sysop_name = common::FixedText(sysop_name, 25);
      work.system_name = common::FixedText(system_name, 25);
      work.deleted_flag = 0;
      WriteNodeRecord(state, WriteMode::kAddOrReplace, database, &keys);
    }
  }
  ShowCompileProgress(state, session);
}

// After a nodelist segment: every node record of the net is listed (1) when the nodelist named
// it without "Down,", else down (2), and its slot names it, deleted records included (a later
// record of a node number wins). Points keep their state. Returns the back-up lines and adds
// the gone-down lines to gone_down.
std::string MarkListedAndDown(BillingState& state, float zone, float net,
                              const std::vector<bool>& listed_nodes, std::string& gone_down) {
  platform::RecordFile node_file(common::NodeFileName(state.data_dir, zone, net),
                                 common::kNodeRecordSize);
  platform::RecordFile index(common::NodeIndexFileName(state.data_dir, zone, net), 2);
  std::vector<uint8_t> slots(static_cast<size_t>(common::kNodeSlotBytes));
  index.ReadBytes(0, slots);
  const std::vector<uint8_t> slots_before = slots;
  const int64_t record_count = node_file.RecordCount();
  std::string back_up;
  common::ForEachNodeRecord(node_file, [&](int64_t record_number, std::span<uint8_t> bytes) {
    const NodeAddress address = common::GetNodeAddress(bytes, common::kNodeAddressOffset);
    if (address.point == 0 && address.zone == zone && address.net == net) {
      const bool has_slot = common::HasNodeSlot(address.node);
      const bool listed = has_slot && listed_nodes[static_cast<size_t>(address.node)];
      const int16_t old_state = common::GetInt16(bytes, common::kSystemStateOffset);
      int16_t new_state = old_state;
      std::string* report = nullptr;
      if (listed && old_state == 2) {
        new_state = 1;
        report = &back_up;
      } else if (!listed && old_state == 1) {
        new_state = 2;
        report = &gone_down;
      } else if (old_state != 1 && old_state != 2) {
        new_state = listed ? 1 : 2;
      }
      if (report != nullptr) {
        *report +=
            SystemStateLine(address,
                            common::GetText(bytes, common::kSystemNameOffset, common::kNameWidth),
                            common::GetText(bytes, common::kSysopNameOffset, common::kNameWidth)) +
            "\r\n";
      }
      if (new_state != old_state) {
        common::PutInt16(bytes, common::kSystemStateOffset, new_state);
        node_file.WriteRecord(record_number, bytes);
      }
      if (has_slot) {
        common::PutInt16(slots, 2 * static_cast<size_t>(address.node),
                         static_cast<int16_t>(record_number));
      }
    }
    // The pass reads every record into the work record: the last one stays there.
    if (record_number == record_count) state.node_work_record = common::DecodeNodeRecord(bytes);
  });
  if (slots != slots_before) index.WriteBytes(0, slots);
  return back_up;
}

}  // namespace

std::string UnderscoresToBlanks(std::string_view text) {
  std::string blanks(text);
  for (char& c : blanks) {
    if (c == '_') c = ' ';
  }
  return blanks;
}

std::string CompileNetEntries(BillingState& state, CompileSession& session, NodelistReader& input,
                              float zone, float net, const std::string& first_line,
                              int nodelist_number) {
  platform::Screen& screen = state.screen;
  const bool pointlist = first_line.starts_with(kPointlistMark);
  const std::string boss = pointlist ? first_line.substr(sizeof kPointlistMark - 1) : "";
  DrawScanScreen(state, pointlist ? "Points of " + boss : common::ZoneNetText(zone, net));
  ShowCompileProgress(state, session);

  common::ReadNetConfig(state.data_dir, zone, net, state.config_buffer, &session.config_records);
  if (state.config_buffer.last_nodelist_number == static_cast<float>(nodelist_number) &&
      state.command_line.find("/U") != std::string::npos) {
    common::WriteLogLine(state.data_dir, std::string(common::kLogFollowUpIndent) + "   " +
                                             common::ZoneNetText(zone, net) +
                                             "  Nodelist previously compiled - NOT RECOMPILED");
    return "";
  }

  // From here until the index is rebuilt the net's files may disagree; the flag tells the next
  // start-up to rebuild them if the compilation never gets there.
  state.config_buffer.rebuild_flag = -1;
  SaveNetConfig(state.data_dir, zone, net, state.config_buffer, &session.config_records);
  CreateNetFiles(state, session, zone, net);
  screen.Color(15, 1);
  ScanTally tally;
  tally.report = pointlist ? PointlistReportHead(boss)
                           : NodelistReportHead(nodelist_number, state.clock->DateText(),
                                                state.clock->TimeText());

  ScanPosition position;
  if (pointlist) {
    float boss_zone, boss_net, boss_node, boss_point;
    common::ParseAddress(boss, state.current_net, boss_zone, boss_net, boss_node, boss_point);
    zone = boss_zone;
    net = boss_net;
    position.node_text = common::NumberText(boss_node);
    position.node_valid = boss_node == std::floor(boss_node) && boss_node >= 0.0f &&
                          boss_node <= static_cast<float>(common::kHighestNodeNumber);
    position.node_number = position.node_valid ? static_cast<int16_t>(boss_node) : int16_t{0};
  }
  position.zone = zone;
  position.net = net;
  state.node_work_record.address = position.Address(0);

  std::string result;
  {
    common::NodeDatabase database(state.data_dir, zone, net);
    database.HoldWrites();
    common::RecordKeyCache keys;
    const std::string today = state.clock->DateText();
    std::string line = first_line;
    // The segment's Host, Zone or Region line is node 0 of its net; a pointlist's first line
    // only names the boss.
    if (!pointlist) {
      CompileEntry(state, session, database, keys, today,
                   Entry{position.Address(0), false, false, line, ""}, tally);
    }
    while (input.ReadLine(line)) {
      std::string kept = line;
      if (common::TrimText(line).empty()) line = ";";
      if (!pointlist && OpensSegment(line)) {
        result = line;
        break;
      }
      std::optional<NodeAddress> address =
          ReadEntryAddress(line, pointlist, position, tally.report);
      if (!address) continue;
      Entry entry{*address, BeginsWith(line, "DOWN,"), !pointlist && BeginsWith(line, "HUB,"), line,
                  kept};
      CompileEntry(state, session, database, keys, today, entry, tally);
    }
    database.Flush();
  }

  if (pointlist) {
    // A pointlist's tokens outlive it: the file stays until the next compilation.
    platform::RecordFile listed(state.DataFile(kListedNodesFileName), 1,
                                platform::RecordFile::Mode::kCreateEmpty);
    listed.WriteBytes(
        0, std::span(reinterpret_cast<const uint8_t*>(tally.listed.data()), tally.listed.size()));
    session.listed_nodes_file_gone = false;
  }

  BlankCompileRows(state);
  ShowStatusLine(state, "Rebuilding the index files -- Do **NOT** interrupt!");
  screen.Color(15, 1);
  screen.Locate(14, 25);
  screen.Print("Reconstructing index file...");
  screen.Locate(15, 25);
  screen.Print("Updating active/inactive systems...");
  ShowCompileProgress(state, session);
  RebuildNetIndex(state, zone, net, &session.config_records);
  if (pointlist) {
    AppendReport(state, zone, net, tally.report);
    return result;
  }

  std::string gone_down;
  tally.report += BackUpHeading();
  tally.report += MarkListedAndDown(state, zone, net, tally.listed_nodes, gone_down);
  tally.report += GoneDownHeading() + gone_down + "\r\n\r\n";
  AppendReport(state, zone, net, tally.report);

  state.config_buffer.last_nodelist_number = static_cast<float>(nodelist_number);
  SaveNetConfig(state.data_dir, zone, net, state.config_buffer, &session.config_records);
  BlankCompileRows(state);
  std::string summary = tally.new_count == 0 ? std::string("None new")
                                             : std::to_string(tally.new_count) + " new system" +
                                                   (tally.new_count > 1 ? "s" : "");
  common::WriteLogLine(state.data_dir, std::string(common::kLogFollowUpIndent) + "  " + " " +
                                           common::ZoneNetText(zone, net) + "  " +
                                           std::to_string(tally.entry_count) +
                                           " systems scanned, " + summary);
  // The tokens of a nodelist segment never leave memory; only a pointlist's file is removed.
  if (!session.listed_nodes_file_gone) {
    platform::DeleteFileIfPresent(state.DataFile(kListedNodesFileName));
    session.listed_nodes_file_gone = true;
  }
  ShowCompileProgress(state, session);
  return result;
}

}  // namespace billing
