/*
 * Defines the four report programs, each as a name, a body taking the ReportState, and a
 * description. The two financial status programs share one writer and differ only in the
 * StatusSelection they pass.
 */
#include "reports/report_programs.h"

#include "reports/contact_list.h"
#include "reports/financial_status_report.h"
#include "reports/write_off_list.h"

namespace reports {

const ReportProgram kTmr0001 = {"TMR-0001",
                                [](const ReportState& state) {
                                  WriteFinancialStatusReport(state,
                                                             StatusSelection::kAllCurrentMembers);
                                },
                                "the financial status of all current members"};
// WriteWriteOffList already takes just the state, so it is passed as the body itself.
const ReportProgram kTmr0002 = {"TMR-0002", WriteWriteOffList, "the write-off list"};
const ReportProgram kTmr0003 = {"TMR-0003",
                                [](const ReportState& state) {
                                  WriteFinancialStatusReport(
                                      state, StatusSelection::kActiveCurrentMembers);
                                },
                                "the financial status of active current members"};
// The description is the text UsageLines places after the report's file name in the usage help.
const ReportProgram kTmr0004 = {"TMR-0004", WriteNodeContactList,
                                "the contact list of the nodes as comma-separated values"};

}  // namespace reports
