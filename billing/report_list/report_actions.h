// The five actions of the report viewer on the report it shows: schedule (S), kill the
// schedules (K), forward by netmail (F) or into echomail (E), and print (P).
#pragma once

#include <string>
#include <vector>

#include "billing/frame/billing_state.h"

namespace billing {

// The report on view and what the actions keep between them while the viewer runs.
struct ReportView {
  BillingState& state;
  std::string program;
  std::vector<std::string> lines;
  // Until printing has started in this run of the viewer, a file failure of an action ends the
  // viewer; from then on it only ends the action.
  bool printing_started = false;
};

enum class ActionEnd { kBackToView, kEndViewer };

// Each draws its dialog over the view (the caller saves and restores the screen around it).
ActionEnd ScheduleReport(ReportView& view);
ActionEnd KillSchedules(ReportView& view);
ActionEnd ForwardByNetmail(ReportView& view);
ActionEnd ForwardToEchomail(ReportView& view);
ActionEnd PrintReport(ReportView& view);

}  // namespace billing
