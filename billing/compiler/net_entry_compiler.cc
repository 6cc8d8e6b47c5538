#include "billing/compiler/net_entry_compiler.h"

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "billing/compiler/compile_report.h"
#include "billing/compiler/net_flush_queue.h"
#include "billing/compiler/nodelist_number.h"
#include "billing/compiler/two_accounts_notice.h"
#include "billing/frame/title_screen.h"
#include "billing/node_database/duplicate_records.h"
#include "billing/node_database/node_database_writer.h"
#include "billing/settings/config_store.h"
#include "common/activity_log.h"
#include "common/numbers/number_text.h"
#include "common/records/net_config_record.h"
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
// The widest system name the box shows centred: wider ones would cover its frame.
constexpr size_t kShownNameWidth = 58;

// keyword is upper case and ends with its comma; the line's letters are compared in any case.
bool BeginsWith(std::string_view line, std::string_view keyword) {
  if (line.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (common::UpperCaseLetter(line[i]) != keyword[i]) return false;
  }
  return true;
}

// A line that TrimText makes empty; one that starts with a printable character never is.
bool IsBlankLine(std::string_view line) {
  if (!line.empty() && line[0] > ' ' && line[0] <= '~') return false;
  return common::TrimText(line).empty();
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
  // UnderscoresToBlanks, then upper case, in one pass.
  std::string name(line.substr(start, end - start));
  for (char& c : name) c = c == '_' ? ' ' : common::UpperCaseLetter(c);
  return name;
}

// Names are compared as the record can hold them: upper case, cut to their 25 characters, and
// trimmed on both sides, since the stored field is padded (a name whose 25th character is a
// blank would otherwise differ from itself every week). Made in place: every known entry of a
// list compares two pairs of names.
class ComparableName {
 public:
  explicit ComparableName(std::string_view name) {
    const std::string_view cut = common::TrimTextView(name).substr(0, text_.size());
    size_ = cut.size();
    for (size_t i = 0; i < size_; ++i) text_[i] = common::UpperCaseLetter(cut[i]);
  }
  std::string_view view() const { return common::TrimTextView({text_.data(), size_}); }

 private:
  std::array<char, common::kNameWidth> text_{};
  size_t size_ = 0;
};

bool SameName(std::string_view stored, std::string_view listed) {
  return ComparableName(stored).view() == ComparableName(listed).view();
}

// The kept nodelist line as the record can hold it: a line longer than the field is compared
// after the same cut every week, so an unchanged long line is never reported as changed.
std::string StoredNodelistLine(std::string_view kept) {
  return common::FixedText(kept, common::kNodelistLineWidth);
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
  std::string_view kept;  // stored as NodelistLine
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
  std::string listed;  // a pointlist's NET.TMP: "*" + node + "*" per listed entry
  std::vector<bool> listed_nodes = std::vector<bool>(common::kNodeSlotCount, false);
};

// A net's files, open for its whole compilation: the node file and index (the node file read
// into memory once), the reference list and the compile report.
struct NetFiles {
  common::NodeDatabase database;
  platform::RecordFile reference_list;
  ReportWriter report;
};

// write_anew: the files are written anew first (see StartNetCompilation).
NetFiles OpenNetFiles(BillingState& state, CompileSession& session, common::ZoneNet net,
                      bool write_anew) {
  const std::string base = "N" + common::NetFileKey(net);
  auto path = [&](const char* extension) { return DataFilePath(state, session, base + extension); };
  if (write_anew) {
    for (const char* extension : {".NOD", ".IDX", ".REF", ".NLR"}) WriteFileAnew(path(extension));
  }
  platform::RecordFile node_file =
      platform::RecordFile::AtHostPath(path(".NOD"), common::kNodeRecordSize);
  platform::RecordFile index = platform::RecordFile::AtHostPath(path(".IDX"), 2);
  platform::RecordFile reference_list = platform::RecordFile::AtHostPath(path(".REF"), 1);
  platform::RecordFile report = platform::RecordFile::AtHostPath(path(".NLR"), 1);
  return NetFiles{common::NodeDatabase(std::move(node_file), std::move(index),
                                       common::NodeDatabase::Reads::kFromMemory),
                  std::move(reference_list), ReportWriter(std::move(report))};
}

// What one scan works with: the net's open database, the report its lines go to, and the record
// every new entry starts from.
struct ScanContext {
  BillingState& state;
  CompileSession& session;
  common::NodeDatabase& database;
  common::RecordKeyCache& keys;
  ReportWriter& report;
  NewRecordTemplate& new_record;
  bool pointlist;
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
  ++tally.new_count;
  const std::span<const uint8_t> record = scan.new_record.Fill(
      entry.address, names.system, names.sysop, entry.down ? 2 : 1, entry.hub ? -1 : 0, entry.kept);
  if (AddEncodedRecord(scan.database, record, &scan.keys) == WriteResult::kAdded) {
    // The names as the record holds them.
    auto field = [&record](size_t offset) {
      return std::string_view(reinterpret_cast<const char*>(record.data()) + offset,
                              common::kNameWidth);
    };
    scan.report.Add(NewRecordLine(entry.address, field(common::kSystemNameOffset),
                                  field(common::kSysopNameOffset)));
  }
}

// The report lines of a known entry's changes, in the order of the report; none when nothing
// changed.
std::vector<std::string> ChangeLines(std::span<const uint8_t> stored, const Entry& entry,
                                     const EntryNames& names) {
  auto field = [&stored](size_t offset, size_t width) {
    return std::string_view(reinterpret_cast<const char*>(stored.data()) + offset, width);
  };
  const std::string_view sysop_name = field(common::kSysopNameOffset, common::kNameWidth);
  const std::string_view system_name = field(common::kSystemNameOffset, common::kNameWidth);
  std::vector<std::string> lines;
  const NodeAddress& address = entry.address;
  if (!SameName(sysop_name, names.sysop)) {
    lines.push_back(SysopChangedLine(address, sysop_name, names.sysop));
  }
  if (!SameName(system_name, names.system)) {
    lines.push_back(SystemChangedLine(address, system_name, names.system));
  }
  if (common::GetInt16(stored, common::kHubFlagOffset) != (entry.hub ? -1 : 0)) {
    lines.push_back(HubChangedLine(address, entry.hub));
  }
  // The kept line as the record holds it: cut to the field (the blanks that pad it are trimmed).
  if (common::TrimTextView(field(common::kNodelistLineOffset, common::kNodelistLineWidth)) !=
      common::TrimTextView(entry.kept.substr(0, common::kNodelistLineWidth))) {
    lines.push_back(NodelistLineChangedLine(address));
  }
  if (!lines.empty()) lines.push_back(kRecordUpdatedLine);
  return lines;
}

// Record writes of a known entry that changed: its lines reach the report file before the
// record is written over, since a record already in the file is written at once.
void UpdateKnownRecord(ScanContext& scan, const Entry& entry, const EntryNames& names,
                       int64_t record_number) {
  std::array<uint8_t, common::kNodeRecordSize> buffer;
  const std::vector<std::string> lines =
      ChangeLines(scan.database.RecordBytes(record_number, buffer), entry, names);
  if (lines.empty()) return;
  for (const std::string& line : lines) scan.report.Add(line);
  scan.report.Write();
  NodeRecord& work = scan.state.node_work_record;
  scan.database.ReadRecord(record_number, work);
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

// The live record of the address, without decoding it; 0 when none. A node's slot counts only
// when its record holds the node's own address: the repair before the scan has rebuilt an index
// with any other word, and an entry's data never goes into another address's record.
int64_t FindLiveRecord(const common::NodeDatabase& database, const NodeAddress& address,
                       common::RecordKeyCache* keys) {
  if (address.point != 0) return database.FindPoint(address, keys);
  if (!common::HasNodeSlot(address.node)) return 0;
  const int64_t record_number = database.SlotRecord(address.node);
  if (record_number == 0) return 0;
  std::array<uint8_t, common::kNodeRecordSize> buffer;
  const std::span<const uint8_t> bytes = database.RecordBytes(record_number, buffer);
  if (common::GetNodeAddress(bytes, common::kNodeAddressOffset) != address) return 0;
  return common::GetInt16(bytes, common::kDeletedFlagOffset) != -1 ? record_number : 0;
}

void CompileEntry(ScanContext& scan, const Entry& entry, ScanTally& tally) {
  BillingState& state = scan.state;
  if (!entry.down) {
    // Only a pointlist's tokens are written out (NET.TMP); a segment's stay in listed_nodes.
    if (scan.pointlist) tally.listed += "*" + std::to_string(entry.address.node) + "*";
    tally.listed_nodes[static_cast<size_t>(entry.address.node)] = true;
  }
  const int64_t stored = FindLiveRecord(scan.database, entry.address, &scan.keys);
  ++tally.entry_count;
  const EntryNames names{EntryName(entry.line, 3, kUnknownEntry),
                         EntryName(entry.line, 5, kUnknownSysop)};
  if (stored != 0) {
    UpdateKnownRecord(scan, entry, names, stored);
  } else {
    AddNewRecord(scan, entry, names, tally);
  }
  if (scan.database.FlushDue()) FlushHeldWrites(scan);
  // The entry is drawn into the box only for a picture the operator gets: drawing each of
  // thousands of entries would cost more than compiling them, and the rebuild screen blanks the
  // rows before anything else could show them.
  if (CompileProgressDue(state, scan.session)) {
    ShowEntry(state, tally.entry_count, entry.address, names.system);
    ShowCompileProgress(state, scan.session);
  }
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
    // A blank line is a comment: it becomes ";", and is no entry whose line would be kept.
    if (IsBlankLine(line)) line = ";";
    if (!pointlist && OpensSegment(line)) return line;
    std::optional<NodeAddress> address = ReadEntryAddress(line, pointlist, position, scan.report);
    if (!address) continue;
    Entry entry{*address, BeginsWith(line, "DOWN,"), !pointlist && BeginsWith(line, "HUB,"), line,
                line};
    CompileEntry(scan, entry, tally);
  }
  return "";
}

// A compilation that did not end with its flush (its RebuildFlag still set), an index word that
// names no record of the node file or a record that does not hold its node (an all-zero record a
// failing disk left, another node's record), a live record that no index word names, or an
// address with two live records: the node file is the truth, so before any entry is looked up
// the extra records are marked deleted (each with its report line, written first) and the index
// is built again from the file, which gives every live record its word back. Two records that
// both held account data are named in the log as well, and shown to an operator at the screen.
void RepairBeforeScan(BillingState& state, CompileSession& session, common::ZoneNet net,
                      bool interrupted, NetFiles& files) {
  ReportWriter& report = files.report;
  const NodeFileCheck check = CheckNodeFile(files.database, net);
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
    LogTwoAccounts(state, session.log, duplicate);
    ShowTwoAccounts(state, duplicate);
  }
  DropDuplicateRecords(files.database, check.duplicates);
  RebuildNetIndexFiles(state, files.database, files.reference_list, net, &session.config_records);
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
// any: a dropped duplicate would otherwise hide its node or double its line. The pass reads
// every record as the index rebuild just before it did, which left the last one in the work
// record.
struct StatePlan {
  std::vector<StateChange> changes;  // records of the net, in record order
  std::vector<uint8_t> slots;
  bool slots_changed = false;
};

StatePlan PlanSystemStates(common::ZoneNet net, const std::vector<bool>& listed_nodes,
                           const common::NodeDatabase& database) {
  StatePlan plan;
  const std::span<const uint8_t> index = database.index_bytes();
  plan.slots.assign(index.begin(), index.begin() + common::kNodeSlotBytes);
  const std::vector<uint8_t> slots_before = plan.slots;
  std::vector<bool> live_slot(common::kNodeSlotCount, false);
  database.ForEachRecord([&](int64_t record_number, std::span<const uint8_t> bytes) {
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

void ApplySystemStates(const StatePlan& plan, common::NodeDatabase& database) {
  std::array<uint8_t, 2> field{};
  for (const StateChange& change : plan.changes) {
    if (!change.changed) continue;
    common::PutInt16(field, 0, change.new_state);
    database.WriteRecordField(change.record_number, common::kSystemStateOffset, field);
  }
  if (plan.slots_changed) {
    std::vector<uint8_t> index = plan.slots;
    const std::span<const uint8_t> point_area =
        database.index_bytes().subspan(static_cast<size_t>(common::kNodeSlotBytes));
    index.insert(index.end(), point_area.begin(), point_area.end());
    database.ReplaceIndex(index);
  }
}

// The state pass of a nodelist segment: its lines are in the report before any state changes.
void MarkListedAndDown(common::ZoneNet net, const std::vector<bool>& listed_nodes,
                       NetFiles& files) {
  const StatePlan plan = PlanSystemStates(net, listed_nodes, files.database);
  files.report.AddText(SystemStateReport(plan));
  files.report.Write();
  ApplySystemStates(plan, files.database);
}

// A pointlist's tokens outlive it: the file stays until the next compilation.
void WriteListedNodesFile(BillingState& state, CompileSession& session, const ScanTally& tally) {
  platform::RecordFile listed =
      platform::RecordFile::AtHostPath(DataFilePath(state, session, kListedNodesFileName), 1,
                                       platform::RecordFile::Mode::kCreateEmpty);
  listed.WriteBytes(
      0, std::span(reinterpret_cast<const uint8_t*>(tally.listed.data()), tally.listed.size()));
  session.listed_nodes_file_gone = false;
}

void LogCompiledNet(CompileSession& session, common::ZoneNet net, const ScanTally& tally) {
  std::string summary = tally.new_count == 0 ? std::string("None new")
                                             : std::to_string(tally.new_count) + " new system" +
                                                   (tally.new_count > 1 ? "s" : "");
  session.log.WriteLine(std::string(common::kLogFollowUpIndent) + "  " + " " +
                        common::ZoneNetText(net) + "  " + std::to_string(tally.entry_count) +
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

// "/U" on the command line and this nodelist compiled already: only the log says so. A net
// counts as compiled only when its last compilation ended with its flush (its RebuildFlag clear)
// and stored this number; a damaged number counts as none. A net this session compiled already
// and has not stored yet counts with the number it will store.
bool SkipCompiledNet(BillingState& state, CompileSession& session, common::ZoneNet net,
                     int nodelist_number) {
  common::ReadNetConfig(state.data_dir, net, state.config_buffer, &session.config_records);
  if (state.command_line.find("/U") == std::string::npos) return false;
  const std::optional<int> flushing = FlushingNodelistNumber(session, net);
  const bool compiled =
      flushing ? *flushing == nodelist_number
               : state.config_buffer.rebuild_flag == 0.0f &&
                     StoredNodelistNumber(state.config_buffer.last_nodelist_number).value_or(0) ==
                         nodelist_number;
  if (!compiled) return false;
  session.log.WriteLine(std::string(common::kLogFollowUpIndent) + "   " + common::ZoneNetText(net) +
                        "  Nodelist previously compiled - NOT RECOMPILED");
  return true;
}

// Marks the net as being rebuilt, opens its files, writes the block head and repairs what an
// earlier stop or an older release left.
NetFiles StartNetCompilation(BillingState& state, CompileSession& session, common::ZoneNet net,
                             const std::string& report_head) {
  // A flag set before this session (one set by this session for the net, whose flush is still
  // under way, is its own) means the last compilation did not end with its flush: the files may
  // disagree, and a disk that failed underneath may not hold what the kernel still serves. They
  // are written anew (see WriteFileAnew), and the index is built again.
  const bool interrupted = state.config_buffer.rebuild_flag != 0.0f && !IsNetFlushing(session, net);
  // From here until the net's files are flushed the flag tells the next start-up and the next
  // compilation that they may not be on disk as they should.
  session.net_in_progress = net;
  state.config_buffer.rebuild_flag = -1;
  SaveNetConfig(state.data_dir, net, state.config_buffer, &session.config_records);
  NetFiles files = OpenNetFiles(state, session, net, interrupted);
  state.screen.Color(15, 1);
  files.report.AddText(report_head);
  files.report.Write();
  RepairBeforeScan(state, session, net, interrupted, files);
  return files;
}

// The net is done: its node file, index, reference list and report are flushed to disk once,
// after their last change, and its RebuildFlag and nodelist number (0 for a pointlist) wait for
// that flush.
void FlushNetFiles(BillingState& state, CompileSession& session, common::ZoneNet net,
                   int nodelist_number, const NetFiles& files) {
  QueueNetFlush(state, session, net, nodelist_number,
                {&files.database.node_file(), &files.database.index_file(), &files.reference_list,
                 files.report.file()});
}

// The net is compiled; its number waits for the flush of its files. ConfigBuffer holds the
// net's record with the number, as it will be stored.
void FinishNodelistSegment(BillingState& state, CompileSession& session, common::ZoneNet net,
                           int nodelist_number, const ScanTally& tally, const NetFiles& files) {
  state.config_buffer.last_nodelist_number = static_cast<float>(nodelist_number);
  FlushNetFiles(state, session, net, nodelist_number, files);
  BlankCompileRows(state);
  LogCompiledNet(session, net, tally);
  // The tokens of a nodelist segment never leave memory; only a pointlist's file is removed.
  if (!session.listed_nodes_file_gone) {
    if (!session.data_files) session.data_files.emplace(state.data_dir);
    session.data_files->DeleteIfPresent(kListedNodesFileName);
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
  NetFiles files = StartNetCompilation(
      state, session, net,
      pointlist
          ? PointlistReportHead(boss)
          : NodelistReportHead(nodelist_number, state.clock->DateText(), state.clock->TimeText()));
  state.node_work_record.address = position.Address(0);

  ScanTally tally;
  std::string result;
  {
    files.database.HoldWrites();
    common::RecordKeyCache keys;
    NewRecordTemplate new_record(state.config_buffer, state.clock->DateText());
    ScanContext scan{state, session, files.database, keys, files.report, new_record, pointlist};
    result = ScanEntries(scan, input, first_line, pointlist, position, tally);
    FlushHeldWrites(scan);
  }

  if (pointlist) WriteListedNodesFile(state, session, tally);
  DrawRebuildScreen(state, session);
  // The flag stays set until the files are on disk.
  RebuildNetIndexFiles(state, files.database, files.reference_list, net, &session.config_records);
  if (pointlist) {
    FlushNetFiles(state, session, net, 0, files);
    return result;
  }

  MarkListedAndDown(net, tally.listed_nodes, files);
  FinishNodelistSegment(state, session, net, nodelist_number, tally, files);
  ShowCompileProgress(state, session);
  return result;
}

}  // namespace billing
