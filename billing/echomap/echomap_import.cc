#include "billing/echomap/echomap_import.h"

#include <algorithm>
#include <cmath>

#include "billing/accounts/node_database_writer.h"
#include "billing/echomap/echomap_lines.h"
#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "common/box_drawing.h"
#include "common/node_index.h"
#include "common/value_routines.h"
#include "platform/dos_path.h"
#include "platform/text_file.h"

namespace billing {

namespace {

constexpr int kBoxLeft = 10;
constexpr int kBoxRight = 70;
constexpr int kFirstInnerColumn = kBoxLeft + 1;
constexpr int kInnerWidth = kBoxRight - kBoxLeft - 1;

// Centred on the screen (halves to the even column), but never left of the box's inside nor
// past it: a long data directory is cut rather than drawn over the frame.
void WriteCentred(platform::Screen& screen, int row, const std::string& text) {
  const double centre = 40.0 - static_cast<double>(text.size()) / 2.0;
  const int column = std::max(kFirstInnerColumn, static_cast<int>(std::nearbyint(centre)));
  const size_t room = static_cast<size_t>(kBoxRight - column);
  screen.Locate(row, column);
  screen.Print(text.substr(0, room));
}

void WaitForKey(BillingState& state, std::string_view status) {
  ShowStatusLine(state, status);
  GetKeyName(state);
}

void ReportSkippedLines(BillingState& state, const EchomapReading& reading) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 12, kBoxLeft, 17, kBoxRight, 15, 1);
  screen.Color(11);
  WriteCentred(screen, 13, "ECHOMAP LINES SKIPPED");
  screen.Color(15);
  WriteCentred(
      screen, 15,
      std::to_string(reading.skipped_lines) + " line(s) could not be read and changed nothing");
  WriteCentred(screen, 16,
               "The first of them is line " + std::to_string(reading.first_skipped_line));
  WaitForKey(state, "Press any key to continue");
}

}  // namespace

std::string EchomapFileName(const BillingState& state, float zone, float net) {
  return state.DataFile("N" + common::NetFileKey(zone, net) + ".MAP");
}

void ImportEchomap(BillingState& state, float zone, float net) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 12, kBoxLeft, 17, kBoxRight, 15, 1);
  screen.Color(11);
  screen.Locate(13, 27);
  screen.Print("IMPORTING NETWORK ECHOMAP");
  screen.Color(15);
  const std::string file_name = EchomapFileName(state, zone, net);
  // The name as the operator finds the file on this system, not as it is built.
  const std::string file_line = "ECHOMAP Filename: " + platform::HostPath(file_name);
  WriteCentred(screen, 15, "Importing Net " + common::ZoneNetText(zone, net));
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
  const EchomapReading reading = ReadEchomapLines(platform::ReadTextLines(file_name));
  if (!reading.feeds.empty()) {
    common::NodeDatabase database(state.data_dir, zone, net);
    const auto zone_part = static_cast<int16_t>(zone);
    const auto net_part = static_cast<int16_t>(net);
    for (const EchomapFeed& feed : reading.feeds) {
      state.node_work_record.address = {zone_part, net_part, static_cast<int16_t>(feed.node),
                                        static_cast<int16_t>(feed.point)};
      if (!common::FindNodeRecord(database, state.node_work_record, state.node_compare_record)) {
        continue;
      }
      // The record as it is on disk this moment, so that nothing another writer stored since
      // the lookup is written back over.
      state.node_compare_record.echo_feed_address = {zone_part, net_part,
                                                     static_cast<int16_t>(feed.feeder_node),
                                                     static_cast<int16_t>(feed.feeder_point)};
      state.node_work_record = state.node_compare_record;
      WriteNodeRecord(state, WriteMode::kAddOrReplace, database);
    }
  }
  if (reading.skipped_lines > 0) ReportSkippedLines(state, reading);
}

}  // namespace billing
