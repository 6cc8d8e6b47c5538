#include "billing/frame/pick_list.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "billing/frame/keyboard.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr int kLastListItem = kSharedListSize - 1;

// The text of item i (from 1); empty for an item the list does not hold.
using ItemText = std::function<std::string_view(int item)>;

void WriteItem(BillingState& state, const ItemText& item_text, int row, int column, int item,
               int width) {
  std::string text(item_text(item));
  text.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  state.screen.Locate(row, column);
  state.screen.Print(text);
}

// Where the list window stands: the item on its top row, the item under the bar, and the bar's
// row in the window (from 1).
struct PickWindow {
  int top = 1;
  int current = 1;
  int position = 1;
};

// The window opened with the bar on item start: on its own row when that is on the first page,
// else on the last row of the window.
PickWindow OpenedOn(int start, int page_lines) {
  PickWindow window;
  if (start > 1) {
    window.current = start;
    window.position = start;
    if (start > page_lines) {
      window.top = start - page_lines + 1;
      window.position = page_lines;
    }
  }
  return window;
}

// Moves the bar for key (DOWN, UP, HOME, PAGEDOWN, PAGEUP; any other key leaves it); true when
// the window scrolled and its items must be drawn again.
bool MoveBar(PickWindow& window, const std::string& key, int count, int page_lines) {
  int& top = window.top;
  int& current = window.current;
  int& position = window.position;
  if (key == "DOWN") {
    if (current < count) {
      ++current;
      if (position > page_lines) {
        ++top;
        return true;
      }
      ++position;
    }
  } else if (key == "UP") {
    if (current > 1) {
      if (position > 1) {
        --position;
        --current;
      } else if (top > 1) {
        --top;
        --current;
        return true;
      }
    }
  } else if (key == "HOME") {
    window = PickWindow{};
    return true;
  } else if (key == "PAGEDOWN") {
    if (current <= count - page_lines) {
      top += page_lines;
      current += page_lines;
      // The bound is a fixed 5 below the count, not the paging step: the window then shows the
      // last six items on its first rows.
      if (top > count - 5) {
        top = std::max(count - 5, 1);
        current = top;
        position = 1;
      }
      return true;
    }
  } else if (key == "PAGEUP") {
    if (top > 1) {
      top -= page_lines;
      current -= page_lines;
      if (top < 1) window = PickWindow{};
      return true;
    }
  }
  return false;
}

int PickFromItems(BillingState& state, const ItemText& item_text, std::string_view exit_keys,
                  int top_row, int count, int column, int width, int page_lines, int start) {
  platform::Screen& screen = state.screen;
  PickWindow window = OpenedOn(start, page_lines);
  bool redraw = true;
  for (;;) {
    screen.Color(7, 1);
    if (redraw) {
      for (int i = window.top; i <= window.top + page_lines; ++i)
        WriteItem(state, item_text, top_row + i - window.top, column, i, width);
    }
    const int bar_row = top_row + window.position - 1;
    screen.Color(7, 4);
    WriteItem(state, item_text, bar_row, column, window.current, width);
    std::string key = common::UpperCase(GetKeyName(state));
    screen.Color(7, 1);
    WriteItem(state, item_text, bar_row, column, window.current, width);

    if (exit_keys.find(key) != std::string_view::npos) {
      state.last_key = key;
      return window.current;
    }
    redraw = MoveBar(window, key, count, page_lines);
    if (key == "ENTER" || key == "ESC") {
      state.last_key = key == "ENTER" && count < 1 ? "ESC" : key;
      return window.current;
    }
  }
}

}  // namespace

int PickFromList(BillingState& state, std::string_view exit_keys, int top_row, int count,
                 int column, int width, int page_lines, int start) {
  if (count < kLastListItem) {
    for (int i = std::max(count + 1, 1); i <= std::min(count + page_lines, kLastListItem); ++i) {
      state.shared_list[static_cast<size_t>(i)].clear();
    }
  }
  auto shared_item = [&state](int item) -> std::string_view {
    if (item < 1 || item > kLastListItem) return {};
    return state.shared_list[static_cast<size_t>(item)];
  };
  return PickFromItems(state, shared_item, exit_keys, top_row, count, column, width, page_lines,
                       start);
}

int PickFromList(BillingState& state, const std::vector<std::string>& lines,
                 std::string_view exit_keys, int top_row, int column, int width, int page_lines,
                 int start) {
  const int count = static_cast<int>(std::min<size_t>(lines.size(), INT32_MAX));
  auto line_item = [&lines](int item) -> std::string_view {
    if (item < 1 || static_cast<size_t>(item) > lines.size()) return {};
    return lines[static_cast<size_t>(item - 1)];
  };
  return PickFromItems(state, line_item, exit_keys, top_row, count, column, width, page_lines,
                       start);
}

}  // namespace billing
