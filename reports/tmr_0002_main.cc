// tmr-0002: the write-off list of a net.
#include "reports/report_programs.h"

int main(int argc, char** argv) {
  return reports::ReportProgramMain(reports::kTmr0002, argc, argv);
}
