#include "billing/compiler/nodelist_group.h"

#include <cmath>

#include "billing/compiler/compile_session.h"
#include "billing/compiler/net_entry_compiler.h"
#include "billing/compiler/nodelist_number.h"
#include "billing/compiler/nodelist_reader.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/settings/network_definitions.h"
#include "billing/settings/point_net_translations.h"
#include "common/activity_log.h"
#include "common/box_drawing.h"
#include "common/net_config_record.h"
#include "common/number_text.h"
#include "common/value_routines.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/record_file.h"

namespace billing {

namespace {

constexpr char kSegmentKeywords[] = "ZONE,HOST,REGION,";
constexpr char kSearchingStatus[] = "Searching for requested network(s) in the NODELIST...";
// The line under the title of the box from column 10 to 70.
const std::string kBoxDivider = "\xC3" + std::string(59, '\xC4') + "\xB4";

void PrintAt(platform::Screen& screen, int row, int column, std::string_view text) {
  screen.Locate(row, column);
  screen.Print(text);
}

// The TargetList: one "_zone:net_" token per requested net, in the order of the configuration.
std::string BuildTargetList(const BillingState& state, const std::string& target) {
  if (common::NumericValue(target) != 0.0) return "_" + target + "_";
  const std::string wanted = common::UpperCase(target);
  std::string targets;
  for (const ConfiguredNet& net : ReadConfiguredNets(state.data_dir)) {
    if (net.domain_name == wanted) {
      targets += "_" + common::ZoneNetText(net.key.zone, net.key.net) + "_";
    }
  }
  return targets;
}

// A request that cannot be compiled: the operator reads the box and presses a key; an
// unattended run, where nobody does, logs the request and why it failed.
void EndFailedRequest(BillingState& state, const std::string& request,
                      std::string_view failure_text) {
  ShowStatusLine(state, "Press any key to return to the main menu");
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
  PrintAt(screen, 12, 10, kBoxDivider);
  screen.Color(11);
  PrintAt(screen, 11, 26, "NO NETWORKS IN THAT DOMAIN");
  screen.Color(7);
  PrintAt(screen, 13, 20, "None of the nets you have defined are");
  PrintAt(screen, 14, 20, "members of that domain.");
}

void DrawProcessingBox(BillingState& state) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 10, 10, 18, 70, 15, 1);
  PrintAt(screen, 12, 10, kBoxDivider);
  screen.Color(11);
  PrintAt(screen, 11, 28, "  PROCESSING NODELIST  ");
  screen.Color(7, 1);
}

void ShowNoNodelistSpec(BillingState& state) {
  platform::Screen& screen = state.screen;
  screen.Color(11, 1);
  PrintAt(screen, 11, 25, "NO NODELIST DIRECTORY DEFINED");
  screen.Color(7, 1);
  PrintAt(screen, 13, 20, "You must specify a nodelist path/file");
  PrintAt(screen, 14, 20, "in the Network Definition area before");
  PrintAt(screen, 15, 20, "compiling a nodelist.");
}

void ShowNoNodelistFile(BillingState& state) {
  common::DrawBox(state.screen, 13, 10, 17, 70, 15, 1);
  PrintAt(state.screen, 14, 26, "CAN'T FIND ACTIVE NODELIST!");
}

// The expected nodelist a week after the last one compiled, or the one a search finds.
int ChooseNodelistNumber(BillingState& state, CompileSession& session, const std::string& spec,
                         int last) {
  platform::Screen& screen = state.screen;
  int expected = 0;
  if (last != 0) {
    expected = NextNodelistNumber(last);
    PrintAt(screen, 13, 22, "Last nodelist compiled: NODELIST." + NodelistExtension(last));
    PrintAt(screen, 14, 22, "Attempting to compile:  NODELIST." + NodelistExtension(expected));
    const std::string expected_file = spec + "." + NodelistExtension(expected);
    const int64_t length = platform::FileLength(expected_file);
    // A list shorter than its first line is a broken download: it goes, and the search runs.
    if (length < 10) {
      if (length >= 0) platform::DeleteFileIfPresent(expected_file);
      expected = 0;
    }
  }
  if (expected == 0) {
    PrintAt(screen, 15, 22, "Searching for an active NODELIST.XXX");
    ShowStatusLine(state, "Couldn't find expected NODELIST, searching for an active one...");
    screen.Color(7, 1);
    ShowCompileProgress(state, session);
    expected = SearchNodelistNumber(platform::FindMatchingFiles(spec + ".*"), last);
  }
  return expected;
}

void DrawScanLabels(BillingState& state, const std::string& nodelist_file) {
  platform::Screen& screen = state.screen;
  BlankCompileRows(state);
  screen.Color(11, 1);
  PrintAt(screen, 13, 12, "Scanning Net:   ");
  PrintAt(screen, 15, 12, "Using Nodelist: ");
  screen.Color(15, 1);
  screen.Print(nodelist_file);
}

// One pass over the nodelist: every segment whose zone:net is still in the TargetList is
// compiled, and its token struck out, until no requested net is left.
void ScanNodelist(BillingState& state, CompileSession& session, const std::string& nodelist_file,
                  int nodelist_number, std::string& target_list) {
  NodelistReader input(nodelist_file);
  float zone = 1;
  float net = 1;
  std::string line;
  bool have_line = input.ReadLine(line);
  while (have_line) {
    if (!line.starts_with(";") &&
        std::string_view(kSegmentKeywords).find(common::UpperCase(line.substr(0, 5))) !=
            std::string_view::npos) {
      // Only the keywords as the standard spells them move the scan; "HOST," passes the test
      // above but names no net.
      if (line.starts_with("Zone,")) {
        zone = common::ToSingle(common::NumericValue(line.substr(5)));
        net = zone;
      } else if (line.starts_with("Host,")) {
        net = common::ToSingle(common::NumericValue(line.substr(5)));
      } else if (line.starts_with("Region,")) {
        net = common::ToSingle(common::NumericValue(line.substr(7)));
      }
      state.screen.Color(15, 1);
      PrintAt(state.screen, 13, 28, common::ZoneNetText(zone, net) + "    ");
      const std::string token = "_" + common::ZoneNetText(zone, net) + "_";
      const size_t at = target_list.find(token);
      if (at != std::string::npos) {
        target_list.replace(at, token.size() - 1, std::string(token.size() - 1, '-'));
        line = CompileNetEntries(state, session, input, zone, net, line, nodelist_number);
        if (target_list.find(':') == std::string::npos) return;
        DrawScanLabels(state, nodelist_file);
        ShowStatusLine(state, kSearchingStatus);
        ShowCompileProgress(state, session);
        continue;  // the line that ended the segment is examined next
      }
      ShowCompileProgress(state, session);
    }
    have_line = input.ReadLine(line);
  }
}

// The pointlists of POINTNET.DAT whose boss lies in a requested net, whether or not the
// nodelist listed that net. A pointlist that cannot be read or compiled is passed over.
void CompilePointlists(BillingState& state, CompileSession& session, const std::string& requested) {
  for (const PointNetEntry& entry : ReadPointNetTranslations(state.data_dir)) {
    const size_t slash = entry.boss.find('/');
    if (slash == std::string::npos) continue;  // no boss node, no points
    const std::string boss_net = common::TrimText(entry.boss.substr(0, slash));
    if (requested.find("_" + boss_net + "_") == std::string::npos || entry.nodelist.empty()) {
      continue;
    }
    try {
      NodelistReader input(entry.nodelist);
      float zone, net, node, point;
      common::ParseAddress(entry.boss, state.current_net, zone, net, node, point);
      CompileNetEntries(state, session, input, zone, net, kPointlistMark + entry.boss, 0);
    } catch (const platform::Failure&) {
      // A missing or unreadable pointlist must not stop the others.
    }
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

  CompileSession session;
  ShowStatusLine(state, "Verifying that nodelists exist...");
  const size_t first_end = target_list.find('_', 1);
  float zone, net, node, point;
  common::ParseAddress(target_list.substr(1, first_end - 1), state.current_net, zone, net, node,
                       point);
  common::ReadNetConfig(state.data_dir, zone, net, state.config_buffer, &session.config_records);
  const std::string domain_name = common::TrimText(state.config_buffer.domain_name);
  // One nodelist serves every requested net: that of the first net's network.
  const std::string spec = LookupNetworkNodelist(state.data_dir, domain_name);
  DrawProcessingBox(state);
  if (spec.empty()) {
    ShowNoNodelistSpec(state);
    EndFailedRequest(state, target, " > Full path/filename not defined - NOT COMPILED");
    return;
  }
  if (platform::FindMatchingFiles(spec + ".*").empty()) {
    ShowNoNodelistFile(state);
    EndFailedRequest(state, target, " > Nodelist not defined - NOT COMPILED");
    return;
  }

  const int last = static_cast<int>(std::lround(state.config_buffer.last_nodelist_number));
  const int expected = ChooseNodelistNumber(state, session, spec, last);
  const std::string nodelist_file = spec + "." + NodelistExtension(expected);
  ShowStatusLine(state, kSearchingStatus);
  DrawScanLabels(state, nodelist_file);
  common::WriteLogLine(state.data_dir, common::LogStamp(*state.clock) + " > Processed " +
                                           domain_name + " nodelist #" +
                                           NodelistExtension(expected));
  screen.Color(7, 1);
  PrintAt(screen, 17, 22, "Searching Nodelist for network(s)");
  screen.Color(31);
  screen.Print(". . .");
  screen.Color(7, 1);
  ShowCompileProgress(state, session);

  const std::string requested = target_list;
  ScanNodelist(state, session, nodelist_file, expected, target_list);
  CompilePointlists(state, session, requested);
}

}  // namespace billing
