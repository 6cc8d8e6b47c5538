#include "billing/posting/money_prompts.h"

#include <cmath>

#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "common/box_drawing.h"
#include "common/values/value_routines.h"

namespace billing {

namespace {

constexpr int kStatusRow = 25;

}  // namespace

bool ConfirmYes(BillingState& state) {
  for (;;) {
    std::string key = common::UpperCase(GetKeyName(state));
    if (key == "Y") return true;
    if (key == "N" || key == "ESC") return false;
  }
}

std::string EditCheckedField(BillingState& state, std::string text, int row, int column, int width,
                             const FieldColours& colours,
                             const std::function<bool(const std::string&)>& accept,
                             std::string_view refused_message) {
  // The status line the prompt was shown with: a refusal stands on it only until the text is
  // taken, so that the question after the prompt never shows a message that no longer holds.
  const std::string prompt_status = common::TrimBlanks(state.screen.RowText(kStatusRow));
  bool refused = false;
  for (;;) {
    EditField(state, text, row, column, width, true, colours);
    if (text.empty() || accept(text)) {
      if (refused) ShowStatusLine(state, prompt_status);
      return text;
    }
    // ESC on a refused text gives it up.
    if (state.last_key == "ESC" || state.last_key == "IT") {
      if (refused) ShowStatusLine(state, prompt_status);
      return {};
    }
    const std::string last_key = state.last_key;
    ShowStatusLine(state, refused_message);
    state.last_key = last_key;
    refused = true;
  }
}

namespace {

constexpr int kNoticeSavePage = 3;
constexpr size_t kMostItemsShown = 8;
// The text columns of a box, 8 to 72 of its frame from 6 to 74.
constexpr size_t kBoxTextWidth = 65;

// A box of lines over the screen, the last row holding prompt; answer reads the key(s). The
// screen is restored afterwards.
template <typename Answer>
auto ShowBox(BillingState& state, std::vector<std::string> lines, std::string_view prompt,
             Answer answer) {
  platform::Screen& screen = state.screen;
  screen.CopyPage(0, kNoticeSavePage);
  const int top = 6;
  // The box ends above the status line; the log holds whatever does not fit.
  constexpr size_t kMostLines = 15;
  if (lines.size() > kMostLines) {
    lines.resize(kMostLines);
    lines.back() = "  ... and more: see TALLYMAN.LOG";
  }
  const int bottom = top + static_cast<int>(lines.size()) + 3;
  common::DrawBox(screen, top, 6, bottom, 74, 15, 4);
  for (size_t i = 0; i < lines.size(); ++i) {
    screen.Locate(top + 1 + static_cast<int>(i), 8);
    screen.Print(lines[i].substr(0, kBoxTextWidth));
  }
  screen.Locate(bottom - 1, 40 - static_cast<int>(prompt.size()) / 2);
  screen.Print(prompt);
  auto result = answer();
  screen.CopyPage(kNoticeSavePage, 0);
  return result;
}

void ShowNotice(BillingState& state, const std::vector<std::string>& lines) {
  ShowBox(state, lines, "Press any key to continue", [&state] { return GetKeyName(state); });
}

// Each item whole, indented, its own further lines indented more.
void AddLines(std::vector<std::string>& lines, const std::vector<std::string>& items) {
  for (size_t i = 0; i < items.size() && i < kMostItemsShown; ++i) {
    std::vector<std::string> wrapped = common::WrapToWidth(items[i], kBoxTextWidth - 4);
    for (size_t k = 0; k < wrapped.size(); ++k) {
      lines.push_back((k == 0 ? "  " : "    ") + wrapped[k]);
    }
  }
  if (items.size() > kMostItemsShown) lines.push_back("  ... and more: see TALLYMAN.LOG");
}

void AddLeftToCheck(std::vector<std::string>& lines, const LeftToCheck& left) {
  if (!left.nodes.empty()) {
    lines.push_back("These node records were changed meanwhile and were not posted;");
    lines.push_back("set their balances by hand on the node screen:");
    AddLines(lines, left.nodes);
  }
  if (!left.queue_entries.empty()) {
    lines.push_back("The companion processor took these queues away meanwhile; check");
    lines.push_back("whether it got these entries, and if not, make them by hand:");
    AddLines(lines, left.queue_entries);
  }
}

}  // namespace

void ShowLeftToCheck(BillingState& state, const LeftToCheck& left) {
  if (left.empty()) return;
  std::vector<std::string> lines;
  AddLeftToCheck(lines, left);
  ShowNotice(state, lines);
}

void ShowPostingReplay(BillingState& state, const PostingReplay& replay) {
  if (!replay.found) return;
  std::vector<std::string> lines;
  if (replay.refused) {
    lines = common::WrapToWidth(
        std::string("The last run left an unfinished money step in ") + kPostingFileName +
            " that failed its check: nothing of it was carried out, and the file "
            "was kept as " +
            replay.kept_as + ". Check by hand " + RefusedPostingCheck(replay) + ".",
        kBoxTextWidth);
  } else {
    lines.push_back("The last run stopped in the middle of a posting; it has now been");
    lines.push_back("completed.");
    AddLeftToCheck(lines, replay.left_to_check);
  }
  ShowNotice(state, lines);
}

bool GoOnWithBalance(BillingState& state, float balance_after) {
  if (std::fabs(static_cast<double>(balance_after)) < kRoundedBalance) return true;
  const std::vector<std::string> lines = {
      "This posting leaves a balance of $100,000 or more.",
      "From $100,000 the screens show a balance rounded to 7 digits;",
      "above $131,071.99 the files cannot keep every cent of it.",
  };
  ShowStatusLine(state, "Y posts it; N or ESC leaves everything as it was");
  return ShowBox(state, lines, "Post it all the same (Y/N)? ",
                 [&state] { return ConfirmYes(state); });
}

}  // namespace billing
