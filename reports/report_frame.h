// The frame every report body runs in: the control file first, then the node files, the title
// line of a forwarded report, the body's head, the index walk and the body's trailer. The text
// file is replaced only when the report is complete.
#pragma once

#include <string>
#include <vector>

#include "common/records/node_record.h"
#include "reports/report_state.h"

namespace reports {

using ReportLines = std::vector<std::string>;

class ReportBody {
 public:
  virtual ~ReportBody() = default;
  // The first line of a report asked for with "RCF"; the viewer puts it ahead of a forwarded copy.
  virtual std::string TitleLine() const = 0;
  virtual void WriteHead(ReportLines& lines) = 0;
  // Every record an index word names, in index order; the body selects and counts.
  virtual void Visit(const common::NodeRecord& record, ReportLines& lines) = 0;
  virtual void WriteTrailer(ReportLines& lines) = 0;
};

// Writes <program>.RCF (no control lines), then <program>.TXT from the body over the ReportNet's
// N<NetKey>.NOD and .IDX. Missing node files are created empty, which reports an empty net.
void RunReportFrame(const ReportState& state, ReportBody& body);

}  // namespace reports
