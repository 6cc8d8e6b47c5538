#include "billing/compiler/net_entry_compiler.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "billing/compiler/compile_report.h"
#include "billing/compiler/two_accounts_notice.h"
#include "billing/frame/title_screen.h"
#include "billing/node_database/duplicate_records.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/settings/config_store.h"
#include "common/activity_log.h"
#include "common/numbers/number_text.h"
#include "common/records/node_index.h"
#include "common/records/node_record.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

using common::NodeAddress;
using common::NodeRecord;

constexpr char kUnknownEntry[] = "** UNKNOWN ENTRY **";
constexpr char kUnknownSysop[] = "** UNKNOWN SYSOP **";
constexpr int kHighestPointNumber = 32767;
// A pointlist's Host line above this number makes every entry after it a point.
constexpr double kPointNetHostNumber = 29000;
// The record's NodelistLine field.
constexpr size_t kNodelistLineWidth = 120;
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

std::string ReportFileName(const BillingState& state, common::ZoneNet net) {
  return state.DataFile("N" + common::NetFileKey(net) + ".NLR");
}

// The kept nodelist line as the record can hold it: a line longer than the field is compared
// after the same cut every week, so an unchanged long line is never reported as changed.
std::string StoredNodelistLine(std::string_view kept) {
  return common::FixedText(kept, kNodelistLineWidth);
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

void DrawRebuildScreen(BillingState& state, CompileSession& session) {
  platform::Screen& screen = state.screen;
  BlankCompileRows(state);
  ShowStatusLine(state, "Rebuilding the index files -- Do **NOT** interrupt!");
  screen.Color(15, 1);
  screen.Locate(14, 25);
  screen.Print("Reconstructing index file...");
  screen.Locate(15, 25);
  screen.Print("Updating active/inactive systems...");
  ShowCompileProgress(state, session);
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
    column = CentredColumn(name.size());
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
  common::ZoneNet net;
  int16_t node_number = 0;
  std::string node_text = "0";  // as the list spells it, for the report of a refused node
  bool node_valid = true;
  bool point_net_mode = false;

  NodeAddress Address(int16_t point) const {
    return NodeAddress{common::RoundToInt16(net.zone), common::RoundToInt16(net.net), node_number,
                       point};
  }
  std::string NetText() const { return common::ZoneNetText(net); }
};

// The address of the entry that a line after the segment's first makes, or nullopt for a line
// that is no entry: a comment, a pointlist's Host, Zone or Region line, a line of a pointlist
// that is no point (neither "Point," nor point-net mode), and an entry whose number cannot be
// compiled, which gets its report line here.
std::optional<NodeAddress> ReadEntryAddress(std::string_view line, bool pointlist,
                                            ScanPosition& position, ReportWriter& report) {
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
      report.Add(RefusedEntryLine(position.NetText() + "/" + position.node_text + "." + number_text,
                                  position.node_valid));
      return std::nullopt;
    }
    return position.Address(static_cast<int16_t>(*point));
  }
  std::optional<int> node = WholeNumber(number_text, 0, common::kHighestNodeNumber);
  position.node_text = number_text;
  position.node_valid = node.has_value();
  if (!node) {
    report.Add(RefusedEntryLine(position.NetText() + "/" + number_text + ".0", false));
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
};

// What one scan works with: the net's open database and the report its lines go to.
struct ScanContext {
  BillingState& state;
  CompileSession& session;
  common::NodeDatabase& database;
  common::RecordKeyCache& keys;
  ReportWriter& report;
  std::string today;
};

// The names an entry gives, as the record stores them.
struct EntryNames {
  std::string system;
  std::string sysop;
};

// Record writes of an entry the database does not hold: the new record's line goes to the
// report before the record leaves memory (see FlushHeldWrites).
void AddNewRecord(ScanContext& scan, const Entry& entry, const EntryNames& names,
                  ScanTally& tally) {
  BillingState& state = scan.state;
  NodeRecord& work = state.node_work_record;
  ++tally.new_count;
  work = common::NewNodeRecord(entry.address, state.config_buffer, scan.today);
  work.system_name = common::FixedText(names.system, 25);
  work.sysop_name = common::FixedText(names.sysop, 25);
  work.system_state = entry.down ? 2 : 1;
  work.hub_flag = entry.hub ? -1 : 0;
  work.nodelist_line = StoredNodelistLine(entry.kept);
  if (WriteNodeRecord(state, WriteMode::kAddOnly, scan.database, &scan.keys) ==
      WriteResult::kAdded) {
    scan.report.Add(NewRecordLine(work.address, work.system_name, work.sysop_name));
  }
}

// The report lines of a known entry's changes, in the order of the report; none when nothing
// changed.
std::vector<std::string> ChangeLines(const NodeRecord& stored, const Entry& entry,
                                     const EntryNames& names) {
  std::vector<std::string> lines;
  const NodeAddress& address = entry.address;
  if (ComparableName(stored.sysop_name) != ComparableName(names.sysop)) {
    lines.push_back(SysopChangedLine(address, stored.sysop_name, names.sysop));
  }
  if (ComparableName(stored.system_name) != ComparableName(names.system)) {
    lines.push_back(SystemChangedLine(address, stored.system_name, names.system));
  }
  if (stored.hub_flag != (entry.hub ? -1 : 0)) lines.push_back(HubChangedLine(address, entry.hub));
  if (common::TrimText(stored.nodelist_line) != common::TrimText(StoredNodelistLine(entry.kept))) {
    lines.push_back(NodelistLineChangedLine(address));
  }
  if (!lines.empty()) lines.push_back(kRecordUpdatedLine);
  return lines;
}

// Record writes of a known entry that changed: its lines reach the report file before the
// record is written over, since a record already in the file is written at once.
void UpdateKnownRecord(ScanContext& scan, const Entry& entry, const EntryNames& names) {
  const NodeRecord& stored = scan.state.node_compare_record;
  const std::vector<std::string> lines = ChangeLines(stored, entry, names);
  if (lines.empty()) return;
  for (const std::string& line : lines) scan.report.Add(line);
  scan.report.Write();
  NodeRecord& work = scan.state.node_work_record;
  work = stored;
  work.nodelist_line = StoredNodelistLine(entry.kept);
  work.hub_flag = entry.hub ? -1 : 0;
  work.sysop_name = common::FixedText(names.sysop, 25);
  work.system_name = common::FixedText(names.system, 25);
  work.deleted_flag = 0;
  WriteNodeRecord(scan.state, WriteMode::kAddOrReplace, scan.database, &scan.keys);
}

// The held records leave memory after the lines that name them, and before the index words
// that name them: a stop anywhere repeats a line, never loses one, and leaves no word naming a
// record that is not there.
void FlushHeldWrites(ScanContext& scan) {
  scan.report.Write();
  scan.database.Flush();
}

void CompileEntry(ScanContext& scan, const Entry& entry, ScanTally& tally) {
  BillingState& state = scan.state;
  if (!entry.down) {
    tally.listed += "*" + std::to_string(entry.address.node) + "*";
    tally.listed_nodes[static_cast<size_t>(entry.address.node)] = true;
  }
  state.node_work_record.address = entry.address;
  const bool found = common::FindNodeRecord(scan.database, state.node_work_record,
                                            state.node_compare_record, &scan.keys);
  ++tally.entry_count;
  const EntryNames names{EntryName(entry.line, 3, kUnknownEntry),
                         EntryName(entry.line, 5, kUnknownSysop)};
  ShowEntry(state, tally.entry_count, entry.address, names.system);
  if (found) {
    UpdateKnownRecord(scan, entry, names);
  } else {
    AddNewRecord(scan, entry, names, tally);
  }
  if (scan.database.FlushDue()) FlushHeldWrites(scan);
  ShowCompileProgress(state, scan.session);
}

// The scan of the segment's entries: every entry line up to the line that opens the next
// segment, which is returned (the empty text at the end of the input).
std::string ScanEntries(ScanContext& scan, NodelistReader& input, const std::string& first_line,
                        bool pointlist, ScanPosition& position, ScanTally& tally) {
  // The segment's Host, Zone or Region line is node 0 of its net; a pointlist's first line
  // only names the boss.
  if (!pointlist) {
    CompileEntry(scan, Entry{position.Address(0), false, false, first_line, ""}, tally);
  }
  std::string line;
  while (input.ReadLine(line)) {
    std::string kept = line;
    if (common::TrimText(line).empty()) line = ";";
    if (!pointlist && OpensSegment(line)) return line;
    std::optional<NodeAddress> address = ReadEntryAddress(line, pointlist, position, scan.report);
    if (!address) continue;
    Entry entry{*address, BeginsWith(line, "DOWN,"), !pointlist && BeginsWith(line, "HUB,"), line,
                kept};
    CompileEntry(scan, entry, tally);
  }
  return "";
}

// A compilation that stopped half way (its RebuildFlag still set), an index word that names no
// record of the node file, a live record that no index word names, or an address with two live
// records: the node file is the truth, so before any entry is looked up the extra records are
// marked deleted (each with its report line, written first) and the index is built again from
// the file, which gives every live record its word back. Two records that both held account
// data are named in the log as well, and shown to an operator at the screen.
void RepairBeforeScan(BillingState& state, CompileSession& session, common::ZoneNet net,
                      bool interrupted, ReportWriter& report) {
  const NodeFileCheck check = CheckNodeFile(state.data_dir, net);
  if (!interrupted && check.index_sound && check.duplicates.empty()) return;
  for (const DuplicateRecord& duplicate : check.duplicates) {
    report.Add(DuplicateRecordLine(duplicate.address, duplicate.kept, duplicate.dropped));
    if (duplicate.both_have_account_data) {
      report.Add(
          TwoAccountsLine(duplicate.address, duplicate.kept_balance, duplicate.dropped_balance));
    }
  }
  report.Write();
  for (const DuplicateRecord& duplicate : check.duplicates) {
    if (!duplicate.both_have_account_data) continue;
    LogTwoAccounts(state, duplicate);
    ShowTwoAccounts(state, duplicate);
  }
  DropDuplicateRecords(state.data_dir, net, check.duplicates);
  RebuildNetIndexFiles(state, net, &session.config_records);
}

// A node record's SystemState after a nodelist segment, and the line it is reported with.
struct StateChange {
  int64_t record_number = 0;
  int16_t node = 0;
  bool live = true;
  int16_t new_state = 0;
  bool changed = false;
  enum { kNoLine, kBackUp, kGoneDown } line = kNoLine;
  std::string text;
};

// The state pass, worked out without writing: every node record of the net is listed (1) when
// the nodelist named it without "Down,", else down (2), and its slot names it. Points keep
// their state. Of the records of one node number a later one takes the slot, but a deleted
// record never takes it from a live one, and only the live records are reported when there are
// any: a dropped duplicate would otherwise hide its node or double its line.
struct StatePlan {
  std::vector<StateChange> changes;  // records of the net, in record order
  std::vector<uint8_t> slots;
  bool slots_changed = false;
};

StatePlan PlanSystemStates(BillingState& state, common::ZoneNet net,
                           const std::vector<bool>& listed_nodes,
                           const platform::RecordFile& node_file,
                           const platform::RecordFile& index) {
  StatePlan plan;
  plan.slots.resize(static_cast<size_t>(common::kNodeSlotBytes));
  index.ReadBytes(0, plan.slots);
  const std::vector<uint8_t> slots_before = plan.slots;
  std::vector<bool> live_slot(common::kNodeSlotCount, false);
  const int64_t record_count = node_file.RecordCount();
  common::ForEachNodeRecord(node_file, [&](int64_t record_number, std::span<uint8_t> bytes) {
    // The pass reads every record into the work record: the last one stays there.
    if (record_number == record_count) state.node_work_record = common::DecodeNodeRecord(bytes);
    const NodeAddress address = common::GetNodeAddress(bytes, common::kNodeAddressOffset);
    if (address.point != 0 || address.zone != net.zone || address.net != net.net) return;
    StateChange change;
    change.record_number = record_number;
    change.node = address.node;
    change.live = common::GetInt16(bytes, common::kDeletedFlagOffset) != -1;
    const bool has_slot = common::HasNodeSlot(address.node);
    const bool listed = has_slot && listed_nodes[static_cast<size_t>(address.node)];
    const int16_t old_state = common::GetInt16(bytes, common::kSystemStateOffset);
    change.new_state = old_state;
    if (listed && old_state == 2) {
      change.new_state = 1;
      change.line = StateChange::kBackUp;
    } else if (!listed && old_state == 1) {
      change.new_state = 2;
      change.line = StateChange::kGoneDown;
    } else if (old_state != 1 && old_state != 2) {
      change.new_state = listed ? 1 : 2;
    }
    change.changed = change.new_state != old_state;
    if (change.line != StateChange::kNoLine) {
      change.text = SystemStateLine(
          address, common::GetText(bytes, common::kSystemNameOffset, common::kNameWidth),
          common::GetText(bytes, common::kSysopNameOffset, common::kNameWidth));
    }
    if (has_slot && (change.live || !live_slot[static_cast<size_t>(address.node)])) {
      common::PutInt16(plan.slots, 2 * static_cast<size_t>(address.node),
                       static_cast<int16_t>(record_number));
      if (change.live) live_slot[static_cast<size_t>(address.node)] = true;
    }
    plan.changes.push_back(std::move(change));
  });
  for (StateChange& change : plan.changes) {
    if (!change.live && common::HasNodeSlot(change.node) &&
        live_slot[static_cast<size_t>(change.node)]) {
      change.line = StateChange::kNoLine;
    }
  }
  plan.slots_changed = plan.slots != slots_before;
  return plan;
}

// The back-up and gone-down part of the block, from the heading of the back-up list to the
// block's end.
std::string SystemStateReport(const StatePlan& plan) {
  std::string back_up;
  std::string gone_down;
  for (const StateChange& change : plan.changes) {
    if (change.line == StateChange::kBackUp) back_up += change.text + "\r\n";
    if (change.line == StateChange::kGoneDown) gone_down += change.text + "\r\n";
  }
  return BackUpHeading() + back_up + GoneDownHeading() + gone_down + "\r\n\r\n";
}

void ApplySystemStates(const StatePlan& plan, platform::RecordFile& node_file,
                       platform::RecordFile& index) {
  std::vector<uint8_t> field(2);
  for (const StateChange& change : plan.changes) {
    if (!change.changed) continue;
    common::PutInt16(field, 0, change.new_state);
    node_file.WriteBytes((change.record_number - 1) * common::kNodeRecordSize +
                             static_cast<int64_t>(common::kSystemStateOffset),
                         field);
  }
  if (plan.slots_changed) index.WriteBytes(0, plan.slots);
}

// The net's node file, index and report are flushed to disk once its compilation is done, and
// before its nodelist number is stored: a power cut can then not take records, index words or
// report lines of a net that counts as compiled. Once per net, never per record: a flush costs
// as much as compiling many entries.
void SyncNetFiles(platform::RecordFile& node_file, platform::RecordFile& index,
                  ReportWriter& report) {
  node_file.Sync();
  index.Sync();
  report.Sync();
}

// The state pass of a nodelist segment: its lines are in the report before any state changes.
// It ends the net's compilation, and its files are flushed.
void MarkListedAndDown(BillingState& state, common::ZoneNet net,
                       const std::vector<bool>& listed_nodes, ReportWriter& report) {
  platform::RecordFile node_file(common::NodeFileName(state.data_dir, net),
                                 common::kNodeRecordSize);
  platform::RecordFile index(common::NodeIndexFileName(state.data_dir, net), 2);
  const StatePlan plan = PlanSystemStates(state, net, listed_nodes, node_file, index);
  report.AddText(SystemStateReport(plan));
  report.Write();
  ApplySystemStates(plan, node_file, index);
  SyncNetFiles(node_file, index, report);
}

// A pointlist's compilation ends with the index rebuilt: its files are flushed then.
void SyncPointlistNet(BillingState& state, common::ZoneNet net, ReportWriter& report) {
  platform::RecordFile node_file(common::NodeFileName(state.data_dir, net),
                                 common::kNodeRecordSize);
  platform::RecordFile index(common::NodeIndexFileName(state.data_dir, net), 2);
  SyncNetFiles(node_file, index, report);
}

// A pointlist's tokens outlive it: the file stays until the next compilation.
void WriteListedNodesFile(BillingState& state, CompileSession& session, const ScanTally& tally) {
  platform::RecordFile listed(state.DataFile(kListedNodesFileName), 1,
                              platform::RecordFile::Mode::kCreateEmpty);
  listed.WriteBytes(
      0, std::span(reinterpret_cast<const uint8_t*>(tally.listed.data()), tally.listed.size()));
  session.listed_nodes_file_gone = false;
}

void LogCompiledNet(BillingState& state, common::ZoneNet net, const ScanTally& tally) {
  std::string summary = tally.new_count == 0 ? std::string("None new")
                                             : std::to_string(tally.new_count) + " new system" +
                                                   (tally.new_count > 1 ? "s" : "");
  common::WriteLogLine(state.data_dir, std::string(common::kLogFollowUpIndent) + "  " + " " +
                                           common::ZoneNetText(net) + "  " +
                                           std::to_string(tally.entry_count) +
                                           " systems scanned, " + summary);
}

// The position a pointlist starts from: its boss node, in the boss's net.
ScanPosition PointlistPosition(const BillingState& state, const std::string& boss) {
  const common::TypedAddress boss_address = common::ParseAddress(boss, state.current_net);
  const float boss_node = boss_address.node;
  ScanPosition position;
  position.net = boss_address.zone_net();
  position.node_text = common::NumberText(boss_node);
  position.node_valid = boss_node == std::floor(boss_node) && boss_node >= 0.0f &&
                        boss_node <= static_cast<float>(common::kHighestNodeNumber);
  position.node_number = position.node_valid ? static_cast<int16_t>(boss_node) : int16_t{0};
  return position;
}

// "/U" on the command line and this nodelist compiled already: only the log says so.
bool SkipCompiledNet(BillingState& state, CompileSession& session, common::ZoneNet net,
                     int nodelist_number) {
  common::ReadNetConfig(state.data_dir, net, state.config_buffer, &session.config_records);
  if (state.config_buffer.last_nodelist_number != static_cast<float>(nodelist_number) ||
      state.command_line.find("/U") == std::string::npos) {
    return false;
  }
  common::WriteLogLine(state.data_dir, std::string(common::kLogFollowUpIndent) + "   " +
                                           common::ZoneNetText(net) +
                                           "  Nodelist previously compiled - NOT RECOMPILED");
  return true;
}

// Marks the net as being rebuilt, writes the block head and repairs what an earlier stop or an
// older release left.
void StartNetCompilation(BillingState& state, CompileSession& session, common::ZoneNet net,
                         const std::string& report_head, ReportWriter& report) {
  // From here until the index is rebuilt the net's files may disagree; the flag tells the next
  // start-up and the next compilation to rebuild them if this one never gets there.
  const bool interrupted = state.config_buffer.rebuild_flag != 0.0f;
  state.config_buffer.rebuild_flag = -1;
  SaveNetConfig(state.data_dir, net, state.config_buffer, &session.config_records);
  CreateNetFiles(state, session, net);
  state.screen.Color(15, 1);
  report.AddText(report_head);
  report.Write();
  RepairBeforeScan(state, session, net, interrupted, report);
}

// The nodelist's number is stored last: a compilation stopped before it runs again, also
// with "/U".
void FinishNodelistSegment(BillingState& state, CompileSession& session, common::ZoneNet net,
                           int nodelist_number, const ScanTally& tally) {
  state.config_buffer.last_nodelist_number = static_cast<float>(nodelist_number);
  SaveNetConfig(state.data_dir, net, state.config_buffer, &session.config_records);
  BlankCompileRows(state);
  LogCompiledNet(state, net, tally);
  // The tokens of a nodelist segment never leave memory; only a pointlist's file is removed.
  if (!session.listed_nodes_file_gone) {
    platform::DeleteFileIfPresent(state.DataFile(kListedNodesFileName));
    session.listed_nodes_file_gone = true;
  }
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
                              common::ZoneNet net, const std::string& first_line,
                              int nodelist_number) {
  const bool pointlist = first_line.starts_with(kPointlistMark);
  const std::string boss = pointlist ? first_line.substr(sizeof kPointlistMark - 1) : "";
  DrawScanScreen(state, pointlist ? "Points of " + boss : common::ZoneNetText(net));
  ShowCompileProgress(state, session);

  // A pointlist compiles into its boss's net.
  ScanPosition position;
  if (pointlist) {
    position = PointlistPosition(state, boss);
    net = position.net;
  }
  position.net = net;

  if (SkipCompiledNet(state, session, net, nodelist_number)) return "";
  ReportWriter report(ReportFileName(state, net));
  StartNetCompilation(state, session, net,
                      pointlist ? PointlistReportHead(boss)
                                : NodelistReportHead(nodelist_number, state.clock->DateText(),
                                                     state.clock->TimeText()),
                      report);
  state.node_work_record.address = position.Address(0);

  ScanTally tally;
  std::string result;
  {
    common::NodeDatabase database(state.data_dir, net);
    database.HoldWrites();
    common::RecordKeyCache keys;
    ScanContext scan{state, session, database, keys, report, state.clock->DateText()};
    result = ScanEntries(scan, input, first_line, pointlist, position, tally);
    FlushHeldWrites(scan);
  }

  if (pointlist) WriteListedNodesFile(state, session, tally);
  DrawRebuildScreen(state, session);
  RebuildNetIndex(state, net, &session.config_records);
  if (pointlist) {
    SyncPointlistNet(state, net, report);
    return result;
  }

  MarkListedAndDown(state, net, tally.listed_nodes, report);
  FinishNodelistSegment(state, session, net, nodelist_number, tally);
  ShowCompileProgress(state, session);
  return result;
}

}  // namespace billing
