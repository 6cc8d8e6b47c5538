// The text readers of addresses, dates and numbers, fed whatever an operator or a file may hold:
// no crash, and the strict readers only ever return values in their ranges.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/numbers/number_text.h"
#include "common/typed_address.h"
#include "common/typed_date.h"
#include "common/values/value_routines.h"
#include "fuzz/fuzz_check.h"
#include "platform/files/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const common::ZoneNet net{2.0f, 250.0f};
  try {
    // A number beyond single precision is the overflow failure, as it always was.
    (void)common::NetFileKey(common::ParseAddress(text, net).zone_net());
  } catch (const platform::Failure&) {
  }
  if (std::optional<common::NodeAddress> address = common::ReadTypedAddress(text, net, 5)) {
    FUZZ_CHECK(address->zone >= 1 && address->net >= 0 && address->node >= 0 &&
               address->node <= 9999 && address->point >= 0);
    FUZZ_CHECK(common::ReadTypedAddress(common::FormatAddress(*address), net) == address);
  }
  if (std::optional<float> day = common::ReadTypedDate(text)) {
    FUZZ_CHECK(*day >= 1.0f && *day <= 36525.0f);
  }
  double value = 0;
  try {
    // The lenient readers fail with the overflow failure on a number beyond their range, as
    // they always did; the strict readers above never fail.
    (void)common::DateToDayNumber(text);
    value = common::NumericValue(text);
  } catch (const platform::Failure&) {
  }
  (void)common::PlainNumberText(value);
  (void)common::PlainNumberText(static_cast<float>(value));
  const size_t half = text.size() / 2;
  try {
    (void)common::FormatPicture(std::string_view(text).substr(0, half), value);
  } catch (const platform::Failure&) {
    // A picture without a number field: the program's own pictures always have one.
  }
  return 0;
}
