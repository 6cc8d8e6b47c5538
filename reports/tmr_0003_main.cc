// tmr-0003: financial status of the active current members of a net.
#include "reports/report_programs.h"

int main(int argc, char** argv) {
  return reports::ReportProgramMain(reports::kTmr0003, argc, argv);
}
