// The pending queue N<NetKey>.NPD the companion processor reads: any bytes either parse into
// entries or are refused naming the line, and every entry the writer makes parses back into the
// address and keyword it was made of.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "billing/node_database/pending_queue.h"
#include "billing/node_database/pending_queue_testing.h"
#include "fuzz/fuzz_check.h"

namespace {

int16_t Int16At(const uint8_t* data, size_t at) {
  return static_cast<int16_t>(data[at] | (data[at + 1] << 8));
}

void FuzzWrittenEntry(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 13;
  if (size < kHead) return;
  billing::PendingEntry entry;
  entry.address = common::ToTypedAddress(
      {Int16At(data, 0), Int16At(data, 2), Int16At(data, 4), Int16At(data, 6)});
  entry.date_form =
      data[8] & 1 ? billing::PendingDateForm::kShort : billing::PendingDateForm::kLong;
  int32_t cents;
  std::memcpy(&cents, data + 9, sizeof cents);
  cents %= 100000000;  // amounts the money screens accept
  switch (data[8] >> 1 & 3) {
    case 0:
      entry.number = static_cast<float>(cents) / 100.0f;
      break;
    case 1:
      entry.number = static_cast<double>(cents) / 100.0;
      break;
    default:
      entry.number = cents;
      break;
  }
  // A keyword is printable text: a check number, a fixed word or a file path.
  for (size_t i = kHead; i < size && entry.keyword.size() < 80; ++i) {
    char c = static_cast<char>(data[i]);
    if (c >= ' ' && c <= '~') entry.keyword.push_back(c);
  }
  const std::string text = billing::PendingEntryText(entry, "03-07-1993");
  const auto parsed = billing::testing::ParsePendingQueue(text);
  FUZZ_CHECK(parsed.size() == 1);
  const common::TypedAddress& a = entry.address;
  FUZZ_CHECK(parsed[0].zone == static_cast<double>(a.zone) &&
             parsed[0].net == static_cast<double>(a.net));
  FUZZ_CHECK(parsed[0].node == static_cast<double>(a.node) &&
             parsed[0].point == static_cast<double>(a.point));
  FUZZ_CHECK(parsed[0].keyword == entry.keyword);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)billing::testing::ParsePendingQueue(
        std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::runtime_error&) {
    // A queue that is not whole entries is refused by name of its line: what the parser promises.
  }
  FuzzWrittenEntry(data, size);
  return 0;
}
