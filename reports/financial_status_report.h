// The financial status reports: TMR-0001 lists every current member and marks down systems,
// TMR-0003 lists the active current members; both end with the paid-ahead and delinquent
// summary by billing status.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "reports/report_state.h"

namespace reports {

enum class StatusSelection {
  kAllCurrentMembers,     // TMR-0001
  kActiveCurrentMembers,  // TMR-0003
};

// Counts and balance totals of the summary, single precision as the report always kept them.
// Slots 1 to 4 are the rows of the billing statuses, slot 5 the Write-Offs row; slot 0 is in no
// row.
struct StatusSummary {
  std::array<float, 6> paid_count{};
  std::array<float, 6> paid_sum{};
  std::array<float, 6> delinquent_count{};
  std::array<float, 6> delinquent_sum{};  // balances below 0, as positive amounts

  // A balance of exactly 0 is paid ahead.
  void Count(size_t slot, float balance);
};

// One cell: the count right-aligned in 3 columns, "/", the money text right-aligned in 8.
std::string FormatCountAmount(float count, float amount);

// The 17-column label, the paid-ahead cell, the delinquent cell and the net balance.
std::string SummaryRow(std::string_view label, float paid_count, float paid_sum,
                       float delinquent_count, float delinquent_sum);

void WriteFinancialStatusReport(const ReportState& state, StatusSelection selection);

}  // namespace reports
