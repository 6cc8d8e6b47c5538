// tmr-0004: comma-separated export of the contact fields of a net.
#include "reports/report_programs.h"

int main(int argc, char** argv) {
  return reports::ReportProgramMain(reports::kTmr0004, argc, argv);
}
