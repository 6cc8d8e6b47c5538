#include "reports/report_programs.h"

#include "reports/contact_list.h"
#include "reports/financial_status_report.h"
#include "reports/write_off_list.h"

namespace reports {

const ReportProgram kTmr0001 = {"TMR-0001", [](const ReportState& state) {
                                  WriteFinancialStatusReport(state,
                                                             StatusSelection::kAllCurrentMembers);
                                }};
const ReportProgram kTmr0002 = {"TMR-0002", WriteWriteOffList};
const ReportProgram kTmr0003 = {"TMR-0003", [](const ReportState& state) {
                                  WriteFinancialStatusReport(
                                      state, StatusSelection::kActiveCurrentMembers);
                                }};
const ReportProgram kTmr0004 = {"TMR-0004", WriteNodeContactList};

}  // namespace reports
