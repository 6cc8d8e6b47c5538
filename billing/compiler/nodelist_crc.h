// The check value a FidoNet nodelist carries at the end of its first line (FTS-0005:
// ";A FidoNet Nodelist for Friday, July 3, 1987 -- Day number 184 : 15943"): the CRC-16 of
// every byte after the first line up to the ^Z that ends the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace billing {

enum class NodelistCheck {
  kNoCheckValue,  // the first line carries none: the list cannot be checked
  kIntact,
  kDamaged,  // the body does not give the value of the first line
};

// CRC-16 with the polynomial x^16 + x^12 + x^5 + 1, starting from 0, most significant bit
// first (the CRC of "123456789" is 0x31C3).
uint16_t Crc16(std::string_view bytes, uint16_t crc = 0);

// The check value of a first line: the number after its last ":", 0 to 65535, or nullopt when
// the line is no comment or ends otherwise.
std::optional<uint16_t> NodelistCheckValue(std::string_view first_line);

// The CRC of a list's body: every byte after the first line up to a ^Z (or the end), each line
// end counted as CR LF, so that a copy whose lines end with LF alone checks the same.
uint16_t NodelistBodyCrc(std::string_view list_bytes);

NodelistCheck CheckNodelist(std::string_view list_bytes);

}  // namespace billing
