/*
 * Pads or cuts text to fixed report columns; FitRight never cuts and marks an overflowing text
 * with a leading "%".
 */
#include "reports/report_columns.h"

namespace reports {

std::string FitLeft(std::string_view text, size_t width) {
  std::string fitted(text.substr(0, width));
  fitted.resize(width, ' ');
  return fitted;
}

std::string FitRight(std::string_view text, size_t width) {
  if (text.size() > width) return "%" + std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace reports
