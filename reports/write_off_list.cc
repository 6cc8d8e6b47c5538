/*
 * Writes the write-off list as a body for RunReportFrame. Its head is the shared status head under
 * a NET title, its lines are the node lines of written-off members, and its trailer is the coding
 * scheme.
 */
#include "reports/write_off_list.h"

#include "reports/report_frame.h"
#include "reports/status_layout.h"

namespace reports {

namespace {

class WriteOffList : public ReportBody {
 public:
  explicit WriteOffList(const ReportState& state) : state_(state) {}

  std::string TitleLine() const override {
    return "NET " + NetNumberText(state_.report_net) + " WRITE-OFF NODES";
  }

  // state_.clock must be set before the run, because the head dereferences it.
  void WriteHead(ReportLines& lines) override { AddStatusHead(TitleLine(), *state_.clock, lines); }

  void Visit(const common::NodeRecord& record, ReportLines& lines) override {
    // A deleted record (flag -1) is left out even when it is written off; in the sample net this
    // lists 2:250/4, /5 and /8.
    if (record.membership_status == 1 && record.deleted_flag != -1) {
      lines.push_back(NodeLine(record));
    }
  }

  void WriteTrailer(ReportLines& lines) override { AddCodingScheme(lines); }

 private:
  const ReportState& state_;
};

}  // namespace

void WriteWriteOffList(const ReportState& state) {
  WriteOffList body(state);
  RunReportFrame(state, body);
}

}  // namespace reports
