#include "reports/report_frame.h"

#include "common/number_text.h"
#include "common/value_routines.h"
#include "platform/atomic_file.h"
#include "platform/record_file.h"
#include "platform/text_file.h"
#include "reports/index_walk.h"

namespace reports {

void RunReportFrame(const ReportState& state, ReportBody& body) {
  // The count of control lines; no report of the system has any.
  platform::ReplaceFile(state.DataFile(state.program_name + ".RCF"),
                        platform::JoinCrLfLines({common::PlainNumberText(0)}));

  const std::string net_files =
      state.DataFile("N" + common::NetFileKey(state.report_net.zone, state.report_net.net));
  const platform::RecordFile node_file(net_files + ".NOD", common::kNodeRecordSize);
  const platform::RecordFile node_index(net_files + ".IDX", 2);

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
