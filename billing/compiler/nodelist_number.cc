#include "billing/compiler/nodelist_number.h"

namespace billing {

namespace {

// Leading blanks skipped, then the digits; a number too long for any day of the year stops
// growing rather than overflow.
int ExtensionNumber(const std::string& extension) {
  size_t i = extension.find_first_not_of(' ');
  int value = 0;
  for (; i < extension.size() && extension[i] >= '0' && extension[i] <= '9'; ++i) {
    if (value < 100000) value = value * 10 + (extension[i] - '0');
  }
  return value;
}

}  // namespace

int NextNodelistNumber(int last) {
  int next = last + 7;
  return next > 365 ? next - 365 : next;
}

int SearchNodelistNumber(const std::vector<std::string>& names, int last) {
  if (names.empty()) return 0;
  int last_seen = 0;
  for (const std::string& name : names) {
    size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (!extension.empty() && static_cast<unsigned char>(extension[0]) > '9') continue;
    const int value = ExtensionNumber(extension);
    last_seen = value;
    if (value > last || (value < 100 && (last > 340 || last == 0))) return value;
  }
  return last_seen != 0 ? last_seen : last;
}

}  // namespace billing
