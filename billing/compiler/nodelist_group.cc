#include "billing/compiler/nodelist_group.h"

#include <cmath>
#include <optional>

#include "billing/compiler/compile_report.h"
#include "billing/compiler/compile_session.h"
#include "billing/compiler/net_entry_compiler.h"
#include "billing/compiler/net_flush_queue.h"
#include "billing/compiler/nodelist_crc.h"
#include "billing/compiler/nodelist_number.h"
#include "billing/compiler/nodelist_reader.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/network_definitions.h"
#include "billing/settings/point_net_translations.h"
#include "common/activity_log.h"
#include "common/box_drawing.h"
#include "common/numbers/number_text.h"
#include "common/records/net_config_record.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"
#include "platform/files/failure.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

constexpr char kSegmentKeywords[] = "ZONE,HOST,REGION,";
// The highest zone or net number a record can hold.
constexpr int kHighestSegmentNumber = 32767;
// How much of a skipped segment's line the log shows.
constexpr size_t kLoggedLineWidth = 60;
constexpr char kSearchingStatus[] = "Searching for requested network(s) in the NODELIST...";
// The line under the title of the box from column 10 to 70.
const std::string kBoxDivider = common::BoxDivider(59);

// The file name of a path, for the log.
std::string BaseName(std::string_view path) {
  const size_t separator = path.find_last_of("/\\:");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

// Columns 12 to 68 inside the frame of the boxes from column 10 to 70, a blank either side.
constexpr size_t kBoxTextWidth = 57;

// A path in at most width columns: one too long loses its left part to "...".
std::string ShownPath(const std::string& path, size_t width) {
  if (path.size() <= width) return path;
  return "..." + path.substr(path.size() - (width - 3));
}

// The TargetList: one "_zone:net_" token per requested net, in the order of the configuration.
std::string BuildTargetList(const BillingState& state, const std::string& target) {
  if (common::NumericValue(target) != 0.0) return "_" + target + "_";
  const std::string wanted = common::UpperCase(target);
  std::string targets;
  for (const ConfiguredNet& net : ReadConfiguredNets(state.data_dir)) {
    if (net.domain_name == wanted) {
      targets += "_" + common::ZoneNetText(net.key.zone_net()) + "_";
    }
  }
  return targets;
}

// A request that cannot be compiled: the operator reads the box and presses a key; an
// unattended run, where nobody does, logs the request and why it failed.
void EndFailedRequest(BillingState& state, const std::string& request,
                      std::string_view failure_text) {
  ShowStatusLine(state, "Press any key to return to the main menu");
  state.compile_failed = true;
  if (!state.unattended()) {
    GetKeyName(state);
    return;
  }
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) +
                                           " > Nodelist Compile Requested for: " + request);
  common::WriteLogLine(state.data_dir,
                       std::string(common::kLogFollowUpIndent) + std::string(failure_text));
}

void ShowNoNetworks(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.Color(11, 1);
  common::DrawBox(screen, 10, 10, 18, 70, 15, 1);
  screen.PrintAt(12, 10, kBoxDivider);
  screen.Color(11);
  screen.PrintAt(11, 26, "NO NETWORKS IN THAT DOMAIN");
  screen.Color(7);
  screen.PrintAt(13, 20, "None of the nets you have defined are");
  screen.PrintAt(14, 20, "members of that domain.");
}

void DrawProcessingBox(BillingState& state) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 10, 10, 18, 70, 15, 1);
  screen.PrintAt(12, 10, kBoxDivider);
  screen.Color(11);
  screen.PrintAt(11, 28, "  PROCESSING NODELIST  ");
  screen.Color(7, 1);
}

// reason names the file at fault, on the box's empty row and in the log: the network definition
// may be missing, or the net's record that names its network.
void ShowNoNodelistSpec(BillingState& state, const std::string& reason) {
  platform::Screen& screen = state.screen;
  screen.Color(11, 1);
  screen.PrintAt(11, 25, "NO NODELIST DIRECTORY DEFINED");
  screen.Color(7, 1);
  screen.PrintAt(13, 20, "You must specify a nodelist path/file");
  screen.PrintAt(14, 20, "in the Network Definition area before");
  screen.PrintAt(15, 20, "compiling a nodelist.");
  const std::string shown = reason.substr(0, kBoxTextWidth);
  screen.PrintAt(17, 40 - static_cast<int>(shown.size() / 2), shown);
}

// Why a net has no nodelist spec, naming the file that lacks it.
std::string NoNodelistSpecReason(const common::ZoneNet& net, bool net_configured,
                                 const std::string& domain_name) {
  const std::string config = common::kConfigFileName;
  if (!net_configured) return config + " holds no record of net " + common::ZoneNetText(net);
  if (domain_name.empty()) return config + " names no network for net " + common::ZoneNetText(net);
  return std::string(kNetworkDefinitionFileName) + " has no nodelist for network " + domain_name;
}

// The box's empty row, and the log, name what was looked for: the spec is the one thing the
// operator can mend.
void ShowNoNodelistFile(BillingState& state, const std::string& spec) {
  common::DrawBox(state.screen, 13, 10, 17, 70, 15, 1);
  state.screen.PrintAt(14, 26, "CAN'T FIND ACTIVE NODELIST!");
  const std::string looked_for = "Looked for " + ShownPath(spec + ".*", kBoxTextWidth - 11);
  state.screen.PrintAt(16, 40 - static_cast<int>(looked_for.size() / 2), looked_for);
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) +
                                           " > Can't find active nodelist: " + spec + ".*");
}

// A list that is still too short to be one is passed over and left for its download to finish.
void LogShortNodelist(BillingState& state, std::string_view file_name) {
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) + " > " +
                                           BaseName(file_name) +
                                           " shorter than 10 bytes - skipped");
}

std::vector<NodelistFile> NodelistFiles(const std::string& spec) {
  std::vector<NodelistFile> files;
  const std::string directory = platform::DosDirectoryPart(spec);
  for (const std::string& name : platform::FindMatchingFiles(spec + ".*")) {
    files.push_back(NodelistFile{name, platform::FileLength(directory + name)});
  }
  return files;
}

// The expected nodelist a week after the last one compiled, or the one a search finds; 0 when
// there is none that is not behind the last one.
int ChooseNodelistNumber(BillingState& state, CompileSession& session, const std::string& spec,
                         int last) {
  platform::Screen& screen = state.screen;
  const int year_length = NodelistYearLength(last, state.clock->DateText());
  if (last != 0) {
    const int expected = NextNodelistNumber(last, year_length);
    screen.PrintAt(13, 22, "Last nodelist compiled: NODELIST." + NodelistExtension(last));
    screen.PrintAt(14, 22, "Attempting to compile:  NODELIST." + NodelistExtension(expected));
    const int64_t length = platform::FileLength(spec + "." + NodelistExtension(expected));
    if (length >= kShortestNodelistBytes) return expected;
  }
  screen.PrintAt(15, 22, "Searching for an active NODELIST.XXX");
  ShowStatusLine(state, "Couldn't find expected NODELIST, searching for an active one...");
  screen.Color(7, 1);
  ShowCompileProgress(state, session);
  const NodelistSearch search = SearchNodelistNumber(NodelistFiles(spec), last, year_length);
  for (const std::string& name : search.short_lists) LogShortNodelist(state, name);
  return search.number;
}

// The nodelist's name as the box shows it after "Using Nodelist: " (column 28): a path too
// long for the frame loses its left part to "...".
std::string ShownFileName(const std::string& file_name) {
  return ShownPath(file_name, 69 - 28 + 1);
}

// A list whose body does not give the check value of its first line (a download cut off, a
// copy edited) is not compiled at all: nothing is written but a line in the log and in the
// report of every requested net, and the list's number is not stored, so the repaired list is
// compiled when it comes.
void ReportDamagedNodelist(BillingState& state, const std::string& request,
                           const std::string& target_list, const std::string& nodelist_file) {
  const std::string text =
      BaseName(nodelist_file) + ": nodelist damaged (CRC mismatch) - NOT COMPILED";
  for (size_t start = target_list.find('_'); start != std::string::npos;) {
    const size_t end = target_list.find('_', start + 1);
    if (end == std::string::npos) break;
    const std::string token = target_list.substr(start + 1, end - start - 1);
    if (!token.empty()) {
      const common::ZoneNet net = common::ParseAddress(token, state.current_net).zone_net();
      ReportWriter report(state.DataFile("N" + common::NetFileKey(net) + ".NLR"));
      report.AddText("\r\n" + text + "\r\n");
      report.Write();
    }
    start = target_list.find('_', end + 1);
  }
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) + " > " + text);
  BlankCompileRows(state);
  state.screen.Color(11, 1);
  state.screen.PrintAt(14, 20, "NODELIST DAMAGED (CRC MISMATCH) - NOT COMPILED");
  state.screen.Color(7, 1);
  state.screen.PrintAt(15, 20, ShownFileName(nodelist_file));
  EndFailedRequest(state, request, " > Nodelist damaged (CRC mismatch) - NOT COMPILED");
}

void DrawScanLabels(BillingState& state, const std::string& nodelist_file) {
  platform::Screen& screen = state.screen;
  BlankCompileRows(state);
  screen.Color(11, 1);
  screen.PrintAt(13, 12, "Scanning Net:   ");
  screen.PrintAt(15, 12, "Using Nodelist: ");
  screen.Color(15, 1);
  screen.Print(ShownFileName(nodelist_file));
}

// The number of a "Zone,", "Host," or "Region," line, when its number field is a whole number
// that a zone (1 to 32767) or a net (0 to 32767) can have.
std::optional<float> SegmentNumber(std::string_view line, int lowest) {
  const std::optional<int> number = WholeNumber(NumberField(line), lowest, kHighestSegmentNumber);
  if (!number) return std::nullopt;
  return static_cast<float>(*number);
}

// A segment line whose number no net can have: its segment is passed over, with a log line
// naming it, and the compilation counts as failed.
void SkipBadSegment(BillingState& state, CompileSession& session, std::string_view line) {
  state.compile_failed = true;
  session.log.WriteLine(
      std::string(common::kLogFollowUpIndent) +
      "   Segment skipped, no valid net number: " + std::string(line.substr(0, kLoggedLineWidth)));
}

// Where the scan of the nodelist stands: the zone:net of the segment it is in, and whether that
// number is one a net can have.
struct SegmentPosition {
  common::ZoneNet net{1, 1};
  bool zone_valid = true;
  bool net_valid = true;
};

// Moves the position on a segment line; only the keywords as the standard spells them move it:
// "HOST," passes the keyword test but names no net.
void EnterSegment(BillingState& state, CompileSession& session, std::string_view line,
                  SegmentPosition& position) {
  std::optional<float> number;
  if (line.starts_with("Zone,")) {
    number = SegmentNumber(line, 1);
    position.zone_valid = number.has_value();
    position.net_valid = number.has_value();
    if (number) position.net = common::ZoneNet{*number, *number};
  } else if (line.starts_with("Host,") || line.starts_with("Region,")) {
    number = SegmentNumber(line, 0);
    position.net_valid = number.has_value();
    if (number) position.net.net = *number;
  } else {
    return;
  }
  // A bad zone takes its nets with it; only its own line is logged.
  if (!number && (line.starts_with("Zone,") || position.zone_valid)) {
    SkipBadSegment(state, session, line);
  }
}

// A requested net whose stored LastNodelistNumber is damaged (see StoredNodelistNumber) is
// compiled as one that never was; the log says so, naming the number it found. ConfigBuffer is
// left as it was.
void LogDamagedNodelistNumbers(BillingState& state, CompileSession& session,
                               const std::string& target_list) {
  common::NetConfigRecord record;
  for (size_t start = target_list.find('_'); start != std::string::npos;) {
    const size_t end = target_list.find('_', start + 1);
    if (end == std::string::npos) break;
    const std::string token = target_list.substr(start + 1, end - start - 1);
    start = target_list.find('_', end + 1);
    if (token.empty()) continue;
    const common::ZoneNet net = common::ParseAddress(token, state.current_net).zone_net();
    if (!common::ReadNetConfig(state.data_dir, net, record, &session.config_records)) continue;
    if (StoredNodelistNumber(record.last_nodelist_number)) continue;
    session.log.WriteLine(
        common::LogStamp(*state.clock) + " > " + token + " last nodelist number " +
        common::NumberText(record.last_nodelist_number) + " damaged - compiled as never compiled");
  }
}

// One pass over the nodelist: every segment whose zone:net is still in the TargetList is
// compiled, and its token struck out, until no requested net is left.
void ScanNodelist(BillingState& state, CompileSession& session, NodelistReader& input,
                  const std::string& nodelist_file, int nodelist_number, std::string& target_list) {
  SegmentPosition position;
  std::string line;
  bool have_line = input.ReadLine(line);
  while (have_line) {
    if (!line.starts_with(";") &&
        std::string_view(kSegmentKeywords).find(common::UpperCase(line.substr(0, 5))) !=
            std::string_view::npos) {
      EnterSegment(state, session, line, position);
      if (!position.zone_valid || !position.net_valid) {
        have_line = input.ReadLine(line);
        continue;
      }
      const common::ZoneNet net = position.net;
      state.screen.Color(15, 1);
      state.screen.PrintAt(13, 28, common::ZoneNetText(net) + "    ");
      const std::string token = "_" + common::ZoneNetText(net) + "_";
      const size_t at = target_list.find(token);
      if (at != std::string::npos) {
        target_list.replace(at, token.size() - 1, std::string(token.size() - 1, '-'));
        line = CompileNetEntries(state, session, input, net, line, nodelist_number);
        if (target_list.find(':') == std::string::npos) return;
        DrawScanLabels(state, nodelist_file);
        ShowStatusLine(state, kSearchingStatus);
        ShowCompileProgress(state, session);
        // The line that ended the segment is examined next; after a net skipped by "/U" it is
        // empty, and the scan reads on from the skipped segment's entries.
        continue;
      }
      ShowCompileProgress(state, session);
    }
    have_line = input.ReadLine(line);
  }
}

// The pointlists of POINTNET.DAT whose boss lies in a requested net, whether or not the
// nodelist listed that net.
void CompilePointlists(BillingState& state, CompileSession& session, const std::string& requested) {
  for (const PointNetEntry& entry : ReadPointNetTranslations(state.data_dir)) {
    const size_t slash = entry.boss.find('/');
    if (slash == std::string::npos) continue;  // no boss node, no points
    const std::string boss_net = common::TrimText(entry.boss.substr(0, slash));
    if (requested.find("_" + boss_net + "_") == std::string::npos || entry.nodelist.empty()) {
      continue;
    }
    // A pointlist that is not there is passed over; any other failure (a full disk while its
    // points are written) ends the program on the failure screen like any other.
    std::optional<NodelistReader> input;
    try {
      input.emplace(entry.nodelist);
    } catch (const platform::Failure& failure) {
      if (failure.code() != platform::kFileNotFound && failure.code() != platform::kPathNotFound) {
        throw;
      }
      continue;
    }
    CompileNetEntries(state, session, *input,
                      common::ParseAddress(entry.boss, state.current_net).zone_net(),
                      kPointlistMark + entry.boss, 0);
  }
}

}  // namespace

std::vector<ConfiguredNet> ReadConfiguredNets(const std::string& data_dir) {
  platform::RecordFile config(data_dir + common::kConfigFileName, common::kNetConfigRecordSize);
  std::vector<uint8_t> bytes(
      static_cast<size_t>(config.RecordCount() * common::kNetConfigRecordSize));
  config.ReadBytes(0, bytes);
  std::vector<ConfiguredNet> nets;
  for (size_t at = common::kNetConfigRecordSize; at < bytes.size();
       at += common::kNetConfigRecordSize) {
    common::NetConfigRecord record = common::DecodeNetConfigRecord(
        std::span<const uint8_t>(bytes).subspan(at, common::kNetConfigRecordSize));
    nets.push_back(
        ConfiguredNet{record.key, common::UpperCase(common::TrimText(record.domain_name))});
  }
  return nets;
}

void CompileNodelistGroup(BillingState& state, const std::string& target) {
  platform::Screen& screen = state.screen;
  std::string target_list = BuildTargetList(state, target);
  if (target_list.empty()) {
    ShowNoNetworks(state);
    EndFailedRequest(state, target, " > No networks found in this domain - NOT COMPILED");
    return;
  }

  CompileSession session(state);
  ShowStatusLine(state, "Verifying that nodelists exist...");
  const size_t first_end = target_list.find('_', 1);
  const common::ZoneNet first_net =
      common::ParseAddress(target_list.substr(1, first_end - 1), state.current_net).zone_net();
  const bool first_net_configured = common::ReadNetConfig(
      state.data_dir, first_net, state.config_buffer, &session.config_records);
  const std::string domain_name = common::TrimText(state.config_buffer.domain_name);
  // One nodelist serves every requested net: that of the first net's network.
  const std::string spec = LookupNetworkNodelist(state.data_dir, domain_name);
  DrawProcessingBox(state);
  if (spec.empty()) {
    const std::string reason = NoNodelistSpecReason(first_net, first_net_configured, domain_name);
    ShowNoNodelistSpec(state, reason);
    EndFailedRequest(state, target, " > Full path/filename not defined - NOT COMPILED: " + reason);
    return;
  }
  if (platform::FindMatchingFiles(spec + ".*").empty()) {
    ShowNoNodelistFile(state, spec);
    EndFailedRequest(state, target, " > Nodelist not defined - NOT COMPILED");
    return;
  }

  LogDamagedNodelistNumbers(state, session, target_list);
  const int last = StoredNodelistNumber(state.config_buffer.last_nodelist_number).value_or(0);
  const int expected = ChooseNodelistNumber(state, session, spec, last);
  if (expected == 0) {
    ShowNoNodelistFile(state, spec);
    EndFailedRequest(state, target, " > No nodelist newer than the last one - NOT COMPILED");
    return;
  }
  const std::string nodelist_file = spec + "." + NodelistExtension(expected);
  ShowStatusLine(state, kSearchingStatus);
  DrawScanLabels(state, nodelist_file);
  session.log.WriteLine(common::LogStamp(*state.clock) + " > Processed " + domain_name +
                        " nodelist #" + NodelistExtension(expected));
  screen.Color(7, 1);
  screen.PrintAt(17, 22, "Searching Nodelist for network(s)");
  screen.Color(31);
  screen.Print(". . .");
  screen.Color(7, 1);
  ShowCompileProgress(state, session);

  const std::string list_bytes = platform::ReadWholeFile(nodelist_file);
  if (CheckNodelist(list_bytes) == NodelistCheck::kDamaged) {
    ReportDamagedNodelist(state, target, target_list, nodelist_file);
    return;
  }
  NodelistReader input(platform::SplitTextLines(list_bytes));
  const std::string requested = target_list;
  try {
    ScanNodelist(state, session, input, nodelist_file, expected, target_list);
    CompilePointlists(state, session, requested);
    StoreCompiledNodelistNumbers(state, session);
  } catch (const platform::Failure&) {
    // No net of a failed run counts as compiled: the log names them for the next run, and the
    // failure the operator sees is the first one.
    TakeBackNetsAfterFailure(state, session);
    throw;
  }
  session.log.Close();
}

}  // namespace billing
