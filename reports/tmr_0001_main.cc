// tmr-0001: financial status of all current members, down systems marked "D".
#include "reports/report_programs.h"

int main(int argc, char** argv) {
  return reports::ReportProgramMain(reports::kTmr0001, argc, argv);
}
