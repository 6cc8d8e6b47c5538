/*
 * Builds the net's financial status report as a ReportBody run by RunReportFrame. Visit writes a
 * line for each listed record and counts its balance under its billing status, while a record that
 * is not listed is only counted, in the write-off slot. StatusSummary::Count splits every count
 * into paid-ahead and delinquent sums, and WriteTrailer prints one row per status, their total and
 * the write-off row through SummaryRow. The trailer reads what the Visit calls counted, so it must
 * come after them.
 */
#include "reports/financial_status_report.h"

#include <cmath>

#include "common/numbers/money.h"
#include "common/numbers/number_text.h"
#include "reports/report_columns.h"
#include "reports/report_frame.h"
#include "reports/status_layout.h"

namespace reports {

namespace {

// Visit uses slots 1 to 5 of the summary; slot 0 is never counted.
constexpr size_t kWriteOffSlot = 5;
// Status 4 shares this slot with every status outside 1 to 4.
constexpr size_t kCancelSlot = 4;

// Indexed by slot; the empty label at 0 is never printed, since the trailer loop starts at 1.
constexpr std::array<const char*, 5> kRowLabels = {"", "Non-Billable", "Billable", "Exempt",
                                                   "Cancel"};

class FinancialStatusReport : public ReportBody {
 public:
  // Keeps a reference to state, so state must outlive the body.
  FinancialStatusReport(const ReportState& state, StatusSelection selection)
      : state_(state), selection_(selection) {}

  std::string TitleLine() const override {
    return "NET " + NetNumberText(state_.report_net) + " FINANCIAL STATUS REPORT";
  }

  void WriteHead(ReportLines& lines) override {
    AddStatusHead("NET " + NetNumberText(state_.report_net) + " FINANCIAL STATUS", *state_.clock,
                  lines);
  }

  void Visit(const common::NodeRecord& record, ReportLines& lines) override {
    if (!Listed(record)) {
      summary_.Count(kWriteOffSlot, record.balance);
      return;
    }
    lines.push_back(NodeLine(record));
    // A status outside 1 to 4 is shown as "C", so it is counted in the Cancel row: the rows then
    // add up to the lines listed.
    const int16_t status = record.billing_status;
    // Example: status 2 counts in slot 2, while status 0 or 7 counts in slot 4, Cancel.
    summary_.Count(status >= 1 && status <= 4 ? size_t(status) : kCancelSlot, record.balance);
  }

  void WriteTrailer(ReportLines& lines) override {
    AddCodingScheme(lines);
    lines.emplace_back();
    lines.emplace_back();
    lines.emplace_back("FINANCIAL STATUS REPORT SUMMARY:");
    lines.emplace_back();
    lines.emplace_back("                   PAID AHEAD     DELINQUENT  NET BALANCE");
    lines.emplace_back("                 -------------   ------------ -----------");
    // The totals cover slots 1 to 4 only; write-offs get a row of their own below.
    float total_paid_count = 0, total_paid_sum = 0;
    float total_delinquent_count = 0, total_delinquent_sum = 0;
    for (size_t slot = 1; slot <= 4; ++slot) {
      lines.push_back(SummaryRow(kRowLabels[slot], summary_.paid_count[slot],
                                 summary_.paid_sum[slot], summary_.delinquent_count[slot],
                                 summary_.delinquent_sum[slot]));
      total_paid_count += summary_.paid_count[slot];
      total_paid_sum += summary_.paid_sum[slot];
      total_delinquent_count += summary_.delinquent_count[slot];
      total_delinquent_sum += summary_.delinquent_sum[slot];
    }
    lines.emplace_back();
    lines.push_back(SummaryRow("TOTAL STATUS", total_paid_count, total_paid_sum,
                               total_delinquent_count, total_delinquent_sum));
    lines.emplace_back();
    lines.emplace_back();
    lines.push_back(SummaryRow(
        "Write-Offs", summary_.paid_count[kWriteOffSlot], summary_.paid_sum[kWriteOffSlot],
        summary_.delinquent_count[kWriteOffSlot], summary_.delinquent_sum[kWriteOffSlot]));
    lines.emplace_back();
  }

 private:
  // Listed only with membership_status 2 and deleted_flag other than -1; unless every current
  // member is selected, system_state must also be 1.
  bool Listed(const common::NodeRecord& record) const {
    if (record.membership_status != 2 || record.deleted_flag == -1) return false;
    return selection_ == StatusSelection::kAllCurrentMembers || record.system_state == 1;
  }

  const ReportState& state_;
  StatusSelection selection_;
  StatusSummary summary_;
};

}  // namespace

// A zero balance counts as paid; delinquent balances are summed as positive amounts, so the net is
// paid minus delinquent. Example: balances 10 and -4 give paid 1/10, delinquent 1/4 and a net of
// 6.
void StatusSummary::Count(size_t slot, float balance) {
  if (balance >= 0.0f) {
    paid_count[slot] += 1.0f;
    paid_sum[slot] += balance;
  } else {
    delinquent_count[slot] += 1.0f;
    delinquent_sum[slot] += std::fabs(balance);
  }
}

// The count is right-aligned in 3 columns and the amount in 8, joined by a slash.
std::string FormatCountAmount(float count, float amount) {
  return FitRight(common::NumberText(count), 3) + "/" + FitRight(common::FormatMoney(amount), 8);
}

// The label is padded to 17 columns, the paid and delinquent fields follow with 4 spaces after
// each, and the net balance is right-aligned in 8.
std::string SummaryRow(std::string_view label, float paid_count, float paid_sum,
                       float delinquent_count, float delinquent_sum) {
  return FitLeft(label, 17) + FormatCountAmount(paid_count, paid_sum) + "    " +
         FormatCountAmount(delinquent_count, delinquent_sum) + "    " +
         FitRight(common::FormatMoney(paid_sum - delinquent_sum), 8);
}

// A new body per call, so every report starts its summary at zero.
void WriteFinancialStatusReport(const ReportState& state, StatusSelection selection) {
  FinancialStatusReport body(state, selection);
  RunReportFrame(state, body);
}

}  // namespace reports
