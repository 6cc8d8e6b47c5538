// Golden screen files: written from a screen's description, compared cell by cell.
#include "testing/screen_golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "testing/golden_files.h"
#include "testing/temp_dir.h"

namespace testing_support {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Each screen row becomes the two-digit row number, '|', one hex digit per column and a closing
// '|'. The background plane adds 8 for a blinking cell, so background 3 blinking is written B.
std::string Plane(const platform::Screen& screen, bool foreground) {
  std::string out;
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    char number[4];
    std::snprintf(number, sizeof number, "%02d", row);
    out += number;
    out += '|';
    for (int column = 1; column <= platform::Screen::kColumns; ++column) {
      const platform::Cell& cell = screen.CellAt(row, column);
      int digit = foreground ? cell.foreground : cell.background + (cell.blink ? 8 : 0);
      // The mask keeps the index in 0-15, so the digit table is never read past its end.
      out += kHexDigits[digit & 15];
    }
    out += "|\n";
  }
  return out;
}

// Line number (from 1) and both lines where the texts first differ.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  size_t line_number = 1;
  size_t e = 0;
  size_t a = 0;
  // Walks both texts one line at a time; substr with npos takes the rest of the text as the last
  // line.
  while (e < expected.size() || a < actual.size()) {
    size_t e_end = expected.find('\n', e);
    size_t a_end = actual.find('\n', a);
    std::string e_line = expected.substr(e, e_end == std::string::npos ? e_end : e_end - e);
    std::string a_line = actual.substr(a, a_end == std::string::npos ? a_end : a_end - a);
    if (e_line != a_line || (e_end == std::string::npos) != (a_end == std::string::npos)) {
      return "line " + std::to_string(line_number) + "\n  golden: " + e_line +
             "\n  screen: " + a_line;
    }
    if (e_end == std::string::npos) break;
    e = e_end + 1;
    a = a_end + 1;
    ++line_number;
  }
  // Reached only for texts that match line by line and end alike.
  return "no line differs";
}

}  // namespace

std::string ScreenGoldenText(const platform::Screen& screen, GoldenPlanes planes) {
  std::string text = screen.Dump();
  if (planes == GoldenPlanes::kTextAndColours) {
    text += "foreground\n" + Plane(screen, true);
    text += "background\n" + Plane(screen, false);
  }
  return text;
}

void ExpectScreenGolden(const platform::Screen& screen, std::string_view golden_path,
                        GoldenPlanes planes) {
  std::string path = SourceDir() + "/" + std::string(golden_path) + ".screen";
  std::string actual = ScreenGoldenText(screen, planes);
  // In update mode the golden is written from this screen and nothing is compared, so the check
  // passes; the directories are created for a new golden.
  if (UpdatingGoldens()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileBytes(path, actual);
    return;
  }
  if (!std::filesystem::exists(path)) {
    // The screen's text is printed so it can be checked before it is written as the golden.
    ADD_FAILURE() << "no golden screen " << path << " (UPDATE_GOLDEN=1 writes it)\n" << actual;
    return;
  }
  std::string expected = ReadFileBytes(path);
  if (expected != actual) {
    ADD_FAILURE() << "screen differs from " << path << " at " << FirstDifference(expected, actual)
                  << "\n(UPDATE_GOLDEN=1 rewrites the golden; review its diff)\n"
                  << actual;
  }
}

}  // namespace testing_support
