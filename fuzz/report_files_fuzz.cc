// The report list TALLREP.DAT, a net's schedule file N<NetKey>.TMS and a report's control file
// <program>.RCF after a crash or a hand edit: reading, adding, deleting and killing schedules
// never crash, a damaged schedule file is left as it is, and a kill done once finds nothing the
// second time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "billing/report_list/report_entry.h"
#include "billing/report_list/schedule_file.h"
#include "fuzz/fuzz_check.h"
#include "testing/temp_dir.h"

namespace {

constexpr char kProgram[] = "TMR-0001";

void FuzzReportList(const testing_support::TempDir& dir, std::string_view bytes) {
  dir.Write(billing::kReportListFileName, bytes);
  const billing::ReportList list = billing::ReadReportList(dir.prefix());
  FUZZ_CHECK(list.entry_count >= 0 && list.entry_count <= billing::kReportSlotCount);
  for (int slot = 1; slot <= billing::kReportSlotCount; ++slot) {
    (void)billing::ReadReportEntry(dir.prefix(), slot);
  }
  const billing::ReportEntry added = billing::MakeReportEntry("Added report", kProgram);
  const int slot = billing::AddReportEntry(dir.prefix(), added);
  if (slot != 0) {
    const auto again = billing::ReadReportEntry(dir.prefix(), slot);
    FUZZ_CHECK(again && *again == added);
  }
  // Deleting slot 1 keeps whatever lies after the 13 slots as it was.
  const std::string before = dir.Read(billing::kReportListFileName);
  const size_t slots_bytes = static_cast<size_t>(billing::kReportEntrySize) *
                             static_cast<size_t>(billing::kReportSlotCount);
  billing::DeleteReportEntry(dir.prefix(), 1);
  const std::string after = dir.Read(billing::kReportListFileName);
  if (before.size() > slots_bytes)
    FUZZ_CHECK(after.substr(slots_bytes) == before.substr(slots_bytes));
}

void FuzzSchedule(const testing_support::TempDir& dir, std::string_view bytes) {
  const std::string file = billing::ScheduleFileName(dir.prefix(), common::ZoneNet{2, 250});
  testing_support::WriteFileBytes(file, bytes);
  const billing::KillResult first = billing::KillScheduledReports(file, kProgram);
  if (first.outcome == billing::KillResult::Outcome::kDamaged || first.removed == 0) {
    FUZZ_CHECK(testing_support::ReadFileBytes(file) == bytes);
    return;
  }
  const billing::KillResult second = billing::KillScheduledReports(file, kProgram);
  FUZZ_CHECK(second.outcome == billing::KillResult::Outcome::kDone && second.removed == 0);
}

}  // namespace

// The input: a length byte pair, that many bytes of report list, then a schedule file and a
// control file parted by the first byte 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t list_size =
      std::min<size_t>(input.size(), static_cast<size_t>(data[0] | (data[1] << 8)));
  testing_support::TempDir dir;
  FuzzReportList(dir, input.substr(0, list_size));
  const std::string_view rest = input.substr(list_size);
  const size_t split = std::min(rest.find('\0'), rest.size());
  FuzzSchedule(dir, rest.substr(0, split));
  dir.Write(std::string(kProgram) + ".RCF", rest.substr(std::min(split + 1, rest.size())));
  const auto control = billing::ReadReportControlFile(dir.prefix(), kProgram);
  if (control) {
    for (const std::string& line : *control) FUZZ_CHECK(line.find("\r\n") == std::string::npos);
  }
  return 0;
}
