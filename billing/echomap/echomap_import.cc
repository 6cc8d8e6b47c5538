#include "billing/echomap/echomap_import.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "billing/echomap/echomap_lines.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "billing/node_database/node_database_writer.h"
#include "common/box_drawing.h"
#include "common/records/node_index.h"
#include "common/values/value_routines.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

constexpr int kBoxLeft = 10;
constexpr int kBoxRight = 70;
constexpr int kFirstInnerColumn = kBoxLeft + 1;
constexpr int kInnerWidth = kBoxRight - kBoxLeft - 1;

// The listed nodes of one import: those whose record got its feed, and those without a live
// record, passed over.
struct ImportCount {
  int64_t feeds_set = 0;
  int64_t not_on_file = 0;
};

// Centred on the screen (halves to the even column), but never left of the box's inside nor
// past it: a long data directory is cut rather than drawn over the frame.
void WriteCentred(platform::Screen& screen, int row, const std::string& text) {
  const int column = std::max(kFirstInnerColumn, CentredColumn(text.size()));
  const size_t room = static_cast<size_t>(kBoxRight - column);
  screen.Locate(row, column);
  screen.Print(text.substr(0, room));
}

void WaitForKey(BillingState& state, std::string_view status) {
  ShowStatusLine(state, status);
  GetKeyName(state);
}

// What the import did, under the box's title: the operator sees that it ended and what changed.
std::string DoneLine(const ImportCount& count) {
  std::string line = std::to_string(count.feeds_set) + " echo feed(s) set";
  if (count.not_on_file > 0) {
    line += ", " + std::to_string(count.not_on_file) + " listed node(s) not on file";
  }
  return line;
}

void ReportSkippedLines(BillingState& state, const EchomapReading& reading,
                        const std::string& done_line) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 12, kBoxLeft, 17, kBoxRight, 15, 1);
  screen.Color(11);
  WriteCentred(screen, 13, "ECHOMAP LINES SKIPPED");
  screen.Color(15);
  WriteCentred(screen, 14, done_line);
  WriteCentred(
      screen, 15,
      std::to_string(reading.skipped_lines) + " line(s) could not be read and changed nothing");
  WriteCentred(screen, 16,
               "The first of them is line " + std::to_string(reading.first_skipped_line));
  WaitForKey(state, "Press any key to continue");
}

// The import box keeps its title and file name; the net line gives way to what was done.
void ReportImportDone(BillingState& state, const std::string& done_line) {
  platform::Screen& screen = state.screen;
  screen.Color(15, 1);
  screen.Locate(15, kFirstInnerColumn);
  screen.Print(std::string(static_cast<size_t>(kInnerWidth), ' '));
  WriteCentred(screen, 15, done_line);
  WaitForKey(state, "Press any key to continue");
}

// An address as one number, for the map of points.
uint64_t AddressKey(const common::NodeAddress& address) {
  return static_cast<uint64_t>(static_cast<uint16_t>(address.zone)) << 48 |
         static_cast<uint64_t>(static_cast<uint16_t>(address.net)) << 32 |
         static_cast<uint64_t>(static_cast<uint16_t>(address.node)) << 16 |
         static_cast<uint64_t>(static_cast<uint16_t>(address.point));
}

// The net's live points by address, each with the record a lookup finds for it: read once, so
// that a point line costs one lookup and not a walk through the whole point area. The import
// changes no address and no DeletedFlag, so the map holds to its end.
std::unordered_map<uint64_t, int64_t> ReadLivePoints(const common::NodeDatabase& database) {
  std::unordered_map<uint64_t, int64_t> points;
  database.ForEachPointKey(
      [&points](int64_t record_number, const common::NodeAddress& address, int16_t deleted_flag) {
        if (deleted_flag != -1) points.try_emplace(AddressKey(address), record_number);
      });
  return points;
}

// The feed of one listed node: its record, when it has a live one, gets the feeder's address.
// points: the net's live points, read once when the echomap lists any. False when the node has
// no live record.
bool SetEchoFeed(BillingState& state, common::NodeDatabase& database,
                 const std::optional<std::unordered_map<uint64_t, int64_t>>& points,
                 const common::NodeAddress& node, const common::NodeAddress& feeder) {
  state.node_work_record.address = node;
  int64_t point_record = 0;
  if (node.point == 0) {
    if (!common::FindNodeRecord(database, state.node_work_record, state.node_compare_record)) {
      return false;
    }
  } else {
    const auto found = points->find(AddressKey(node));
    if (found == points->end()) return false;
    point_record = found->second;
    database.ReadRecord(point_record, state.node_compare_record);
  }
  // The record as it is on disk this moment, so that nothing another writer stored since the
  // lookup is written back over.
  state.node_compare_record.echo_feed_address = feeder;
  state.node_work_record = state.node_compare_record;
  if (node.point == 0) {
    WriteNodeRecord(state, WriteMode::kAddOrReplace, database);
  } else {
    ReplacePointRecord(state, database, point_record);
  }
  return true;
}

}  // namespace

std::string EchomapFileName(const BillingState& state, const common::ZoneNet& net) {
  return state.DataFile("N" + common::NetFileKey(net) + ".MAP");
}

void ImportEchomap(BillingState& state, const common::ZoneNet& net) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 12, kBoxLeft, 17, kBoxRight, 15, 1);
  screen.Color(11);
  screen.Locate(13, 27);
  screen.Print("IMPORTING NETWORK ECHOMAP");
  screen.Color(15);
  const std::string file_name = EchomapFileName(state, net);
  // The name as the operator finds the file on this system, not as it is built.
  const std::string file_line = "ECHOMAP Filename: " + platform::HostPath(file_name);
  WriteCentred(screen, 15, "Importing Net " + common::ZoneNetText(net));
  WriteCentred(screen, 16, file_line);

  if (!platform::FileExists(file_name)) {
    screen.Locate(15, kFirstInnerColumn);
    screen.Print(std::string(static_cast<size_t>(kInnerWidth), ' '));
    WriteCentred(screen, 15, file_line);
    screen.Locate(16, kFirstInnerColumn);
    screen.Print(std::string(58, ' '));
    screen.Locate(16, 16);
    screen.Print("Can't find valid ECHOMAP file for this network");
    WaitForKey(state, "Press any key to continue");
    return;
  }

  ShowStatusLine(state, "Importing the echomap...");
  // A long map takes a while to read: the box says what is going on meanwhile.
  state.console->Show(screen);
  const EchomapReading reading = ReadEchomapLines(platform::ReadTextLines(file_name));
  ImportCount count;
  if (!reading.feeds.empty()) {
    common::NodeDatabase database(state.data_dir, net);
    std::optional<std::unordered_map<uint64_t, int64_t>> points;
    if (std::any_of(reading.feeds.begin(), reading.feeds.end(),
                    [](const EchomapFeed& feed) { return feed.point != 0; })) {
      points = ReadLivePoints(database);
    }
    const auto zone_part = static_cast<int16_t>(net.zone);
    const auto net_part = static_cast<int16_t>(net.net);
    for (const EchomapFeed& feed : reading.feeds) {
      if (SetEchoFeed(state, database, points,
                      {zone_part, net_part, static_cast<int16_t>(feed.node),
                       static_cast<int16_t>(feed.point)},
                      {zone_part, net_part, static_cast<int16_t>(feed.feeder_node),
                       static_cast<int16_t>(feed.feeder_point)})) {
        ++count.feeds_set;
      } else {
        ++count.not_on_file;
      }
    }
  }
  const std::string done_line = DoneLine(count);
  if (reading.skipped_lines > 0) {
    ReportSkippedLines(state, reading, done_line);
  } else {
    ReportImportDone(state, done_line);
  }
}

}  // namespace billing
