// A menu page as read from TALLYMAN.MNU: any bytes decode, the check never reads outside the
// page, and a page the check passes survives an encode and decode unchanged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/records/menu_page.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(common::kMenuPageSize, 0);
  for (size_t i = 0; i < size && i < bytes.size(); ++i) bytes[i] = data[i];
  const common::MenuPage page = common::DecodeMenuPage(bytes);
  if (!common::CheckMenuPage(page).empty()) return 0;
  for (int number = 1; number <= page.field_count && number <= common::kMaxFormFields; ++number) {
    (void)common::FieldValue(page, number);
  }
  std::vector<uint8_t> again(common::kMenuPageSize, 0);
  common::EncodeMenuPage(page, again);
  FUZZ_CHECK(common::DecodeMenuPage(again) == page);
  return 0;
}
