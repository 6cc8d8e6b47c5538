/*
 * Implements the prompts the money screens share: a yes/no key loop, a field editor that reopens
 * until its text is empty or passes a rule, and boxed notices about node records left unposted.
 * EditCheckedField reads the status row before editing and writes it back after a refusal, so the
 * next prompt's line is not covered by a stale message. ShowNotice copies screen page 0 to a spare
 * page, draws a box sized to its lines, waits for one key and copies the page back.
 * ShowNodesToCheck and ShowPostingReplay build their lines, sharing AddNodeLines for the node
 * list, and hand them to ShowNotice.
 */
#include "billing/money/money_prompts.h"

#include "billing/frame/keyboard.h"
#include "billing/frame/title_screen.h"
#include "common/box_drawing.h"
#include "common/value_routines.h"

namespace billing {

namespace {

// Screen row of the status line, which EditCheckedField reads before editing so it can put it back
// after a refusal.
constexpr int kStatusRow = 25;

}  // namespace

bool ConfirmYes(BillingState& state) {
  // Any other key is ignored and another is read, so the loop ends only on these three.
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
    // An empty text is returned without calling accept, so a cleared field always ends the prompt.
    if (text.empty() || accept(text)) {
      if (refused) ShowStatusLine(state, prompt_status);
      return text;
    }
    // ESC on a refused text gives it up.
    if (state.last_key == "ESC" || state.last_key == "IT") {
      if (refused) ShowStatusLine(state, prompt_status);
      return {};
    }
    // The key that ended the edit is saved around ShowStatusLine and put back, so state.last_key
    // still names that key when the field reopens and when the prompt returns.
    const std::string last_key = state.last_key;
    ShowStatusLine(state, refused_message);
    state.last_key = last_key;
    refused = true;
  }
}

namespace {

// Spare screen page that holds page 0 while a notice covers it.
constexpr int kNoticeSavePage = 3;
// Most nodes listed by address; any beyond this get one line pointing to the log instead.
constexpr size_t kMostNodesShown = 8;

void ShowNotice(BillingState& state, const std::vector<std::string>& lines) {
  platform::Screen& screen = state.screen;
  screen.CopyPage(0, kNoticeSavePage);
  const int top = 6;
  // The box grows with the line count: two lines give top 6 and bottom 11, the lines on rows 7 and
  // 8, a blank row 9 and the key prompt on row 10.
  const int bottom = top + static_cast<int>(lines.size()) + 3;
  common::DrawBox(screen, top, 6, bottom, 74, 15, 4);
  for (size_t i = 0; i < lines.size(); ++i) {
    screen.Locate(top + 1 + static_cast<int>(i), 8);
    // Each line is cut to 65 characters so it ends before the right border at column 74.
    screen.Print(lines[i].substr(0, 65));
  }
  screen.Locate(bottom - 1, 28);
  screen.Print("Press any key to continue");
  GetKeyName(state);
  screen.CopyPage(kNoticeSavePage, 0);
}

void AddNodeLines(std::vector<std::string>& lines, const NodesToCheck& nodes) {
  lines.push_back("These node records were changed meanwhile and were not posted;");
  lines.push_back("set their balances by hand on the node screen:");
  // With 10 nodes, the first 8 are listed and the line after them says there are more.
  for (size_t i = 0; i < nodes.size() && i < kMostNodesShown; ++i) lines.push_back("  " + nodes[i]);
  if (nodes.size() > kMostNodesShown) lines.push_back("  ... and more: see TALLYMAN.LOG");
}

}  // namespace

void ShowNodesToCheck(BillingState& state, const NodesToCheck& nodes) {
  // No nodes means no box and no key wait.
  if (nodes.empty()) return;
  std::vector<std::string> lines;
  AddNodeLines(lines, nodes);
  ShowNotice(state, lines);
}

void ShowPostingReplay(BillingState& state, const PostingReplay& replay) {
  // Nothing is shown unless a replay was found.
  if (!replay.found) return;
  std::vector<std::string> lines;
  if (replay.unreadable) {
    lines.push_back("The last run left an unfinished posting that cannot be read.");
    lines.push_back("It was kept as TALLPOST.BAD: check the last payments and deposits.");
  } else {
    lines.push_back("The last run stopped in the middle of a posting; it has now been");
    lines.push_back("completed.");
    // The node list appears only when the completed posting left nodes to check; an unreadable
    // posting never lists nodes.
    if (!replay.nodes_to_check.empty()) AddNodeLines(lines, replay.nodes_to_check);
  }
  ShowNotice(state, lines);
}

}  // namespace billing
