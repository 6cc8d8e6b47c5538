#include "reports/report_frame.h"

#include "common/numbers/number_text.h"
#include "common/records/node_index.h"
#include "platform/files/atomic_file.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "reports/index_walk.h"

namespace reports {

void RunReportFrame(const ReportState& state, ReportBody& body) {
  // The count of control lines; no report of the system has any.
  platform::ReplaceFile(state.DataFile(state.program_name + ".RCF"),
                        platform::JoinCrLfLines({common::PlainNumberText(0)}));

  // Opened for reading, so that node files the report's user may not write still serve; a
  // missing one is created empty, as record access always created it. The index is walked as it
  // is, never repaired: a report only reads the node database.
  const common::ZoneNet& net = state.report_net;
  constexpr auto kMode = platform::RecordFile::Mode::kReadOrCreate;
  const platform::RecordFile node_file(common::NodeFileName(state.data_dir, net),
                                       common::kNodeRecordSize, kMode);
  const platform::RecordFile node_index(common::NodeIndexFileName(state.data_dir, net), 2, kMode);

  ReportLines lines;
  if (state.title_requested()) lines.push_back(body.TitleLine());
  body.WriteHead(lines);
  IndexWalk(node_file, node_index, [&](std::span<const uint8_t> bytes) {
    body.Visit(common::DecodeNodeRecord(bytes), lines);
  });
  body.WriteTrailer(lines);
  platform::ReplaceFile(state.DataFile(state.program_name + ".TXT"),
                        platform::JoinCrLfLines(lines));
}

}  // namespace reports
