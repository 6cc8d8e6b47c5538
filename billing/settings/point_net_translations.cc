#include "billing/settings/point_net_translations.h"

#include <optional>
#include <string>

#include "billing/frame/field_editor.h"
#include "billing/frame/list_file.h"
#include "billing/frame/title_screen.h"
#include "common/box_drawing.h"
#include "common/records/record_bytes.h"
#include "common/typed_address.h"
#include "common/values/value_routines.h"
#include "platform/files/file_limits.h"

namespace billing {

namespace {

constexpr size_t kBossColumns = 20;
constexpr size_t kFakenetColumns = 10;
constexpr FieldColours kPromptColours{0, 7, 15, 1};

std::string Columns(std::string_view line, size_t from, size_t count) {
  if (from >= line.size()) return {};
  return common::TrimText(line.substr(from, count));
}

void DrawEditorScreen(BillingState& state) {
  platform::Screen& screen = state.screen;
  ClearWithTitleHeader(state);
  common::DrawBox(screen, 6, 10, 14, 70, 15, 1);
  screen.Locate(7, 30);
  screen.Print("POINT-NET TRANSLATION");
  screen.Locate(8, 10);
  screen.Print(common::BoxDivider(59));
}

// Typed addresses are read as every other prompt reads them (whole numbers within their ranges),
// so that nothing the cost calculation and the compiler would skip without a word is stored.
constexpr char kBossRule[] =
    "Type the bossnode as zone:net/node (zone 1-32767, net 0-32767, node 0-9999)";
constexpr char kFakenetRule[] =
    "Type the fakenet as a net (0-32767) or zone:net (zone 1-32767); 0:net for none";

// zone:net/node of a typed boss address, the point dropped; missing parts from the current net.
std::optional<std::string> BossAddressText(const std::string& typed,
                                           const common::ZoneNet& current_net) {
  std::optional<common::NodeAddress> boss = common::ReadTypedAddress(typed, current_net);
  if (!boss) return std::nullopt;
  return std::to_string(boss->zone) + ":" + std::to_string(boss->net) + "/" +
         std::to_string(boss->node);
}

// A bare net number is a net of the current zone; a zone of 0 means no fakenet. Both are read
// as the net of an address zone:net/0 would be.
std::optional<std::string> FakenetText(const std::string& typed,
                                       const common::ZoneNet& current_net) {
  const std::string text = common::TrimText(typed);
  if (text.empty()) return text;
  if (text.find_first_not_of("0123456789:") != std::string::npos) return std::nullopt;
  const size_t colon = text.find(':');
  if (colon != std::string::npos && colon > 0 && text.find_first_not_of('0') == colon) {
    // Zone 0, with a net that would do in any other zone.
    if (!common::ReadTypedAddress("1" + text.substr(colon) + "/0", current_net)) {
      return std::nullopt;
    }
    return std::string();
  }
  std::optional<common::NodeAddress> fakenet = common::ReadTypedAddress(text + "/0", current_net);
  if (!fakenet) return std::nullopt;
  return std::to_string(fakenet->zone) + ":" + std::to_string(fakenet->net);
}

enum class Prompt { kBoss, kNodelist, kFakenet, kStore, kAbandon };

Prompt AskBoss(BillingState& state, PointNetEntry& entry) {
  platform::Screen& screen = state.screen;
  common::DrawBox(screen, 17, 5, 21, 75, 15, 1);
  screen.Color(11, 1);
  screen.Locate(18, 7);
  screen.Print("Enter the primary address: ");
  ShowStatusLine(state, "Enter the primary address (the bossnode) of the private-net");
  for (;;) {
    EditField(state, entry.boss, 18, 34, 15, true, kPromptColours);
    if (entry.boss.empty() || state.last_key == "ESC") return Prompt::kAbandon;
    if (std::optional<std::string> boss = BossAddressText(entry.boss, state.current_net)) {
      entry.boss = *boss;
      break;
    }
    // Refused: the rule on the status line, and the text typed to mend.
    ShowStatusLine(state, kBossRule);
  }
  screen.Locate(18, 34);
  screen.Print(common::FixedText(entry.boss, kBossColumns));
  return Prompt::kNodelist;
}

Prompt AskNodelist(BillingState& state, PointNetEntry& entry) {
  platform::Screen& screen = state.screen;
  screen.Color(11, 1);
  screen.Locate(20, 7);
  screen.Print(std::string(59, ' '));
  screen.Locate(19, 7);
  screen.Print("Enter the private nodelist filename: ");
  ShowStatusLine(state, "Enter the private nodelist (if any) for this bossnode");
  EditField(state, entry.nodelist, 19, 44, 30, true, kPromptColours);
  if (state.last_key == "UP") return Prompt::kBoss;
  if (state.last_key == "ESC") return Prompt::kAbandon;
  return Prompt::kFakenet;
}

Prompt AskFakenet(BillingState& state, PointNetEntry& entry) {
  platform::Screen& screen = state.screen;
  screen.Color(11, 1);
  screen.Locate(20, 7);
  screen.Print("Enter the fakenet translation: ");
  ShowStatusLine(state, "Enter the fakenet number used by the bossnode (if any)");
  for (;;) {
    EditField(state, entry.fakenet, 20, 38, 10, true, kPromptColours);
    if (state.last_key == "UP") return Prompt::kNodelist;
    if (state.last_key == "ESC") return Prompt::kAbandon;
    if (std::optional<std::string> fakenet = FakenetText(entry.fakenet, state.current_net)) {
      entry.fakenet = *fakenet;
      break;
    }
    ShowStatusLine(state, kFakenetRule);
  }
  screen.Locate(20, 38);
  screen.Print(common::FixedText(entry.fakenet, kFakenetColumns));
  return Prompt::kStore;
}

// ENTER on entry `item`: the three prompts, UP stepping back a prompt, then the rewritten file.
// ESC, or an empty boss address, abandons the entry and leaves the file as it was.
void EditTranslation(BillingState& state, ListFile& file, int item) {
  state.screen.CopyPage(0, 3);
  PointNetEntry entry;
  if (item > 1) entry = DecodePointNetEntry(state.shared_list[static_cast<size_t>(item)]);
  Prompt prompt = Prompt::kBoss;
  while (prompt != Prompt::kStore && prompt != Prompt::kAbandon) {
    switch (prompt) {
      case Prompt::kBoss:
        prompt = AskBoss(state, entry);
        break;
      case Prompt::kNodelist:
        prompt = AskNodelist(state, entry);
        break;
      default:
        prompt = AskFakenet(state, entry);
        break;
    }
  }
  if (prompt == Prompt::kStore) {
    StoreListEntry(state, file, item, EncodePointNetEntry(entry), "Writing translation data...");
  }
  state.screen.CopyPage(3, 0);
  state.last_key.clear();
}

}  // namespace

PointNetEntry DecodePointNetEntry(std::string_view line) {
  return PointNetEntry{Columns(line, 0, kBossColumns), Columns(line, kBossColumns, kFakenetColumns),
                       Columns(line, kBossColumns + kFakenetColumns, std::string_view::npos)};
}

std::string EncodePointNetEntry(const PointNetEntry& entry) {
  return common::FixedText(entry.boss, kBossColumns) +
         common::FixedText(entry.fakenet, kFakenetColumns) + common::TrimText(entry.nodelist);
}

std::vector<PointNetEntry> ReadPointNetTranslations(const std::string& data_dir) {
  std::vector<std::string> lines = platform::ReadSmallTextLines(data_dir + kPointNetFileName);
  std::vector<PointNetEntry> entries;
  for (size_t i = 1; i < lines.size(); ++i) entries.push_back(DecodePointNetEntry(lines[i]));
  return entries;
}

void EditPointNetTranslations(BillingState& state) {
  DrawEditorScreen(state);
  RunListFileEditor(
      state, state.DataFile(kPointNetFileName),
      {"Define point-net translation, ENTER selects entry, 'D' to Delete It", 9, 11, 59},
      EditTranslation);
}

}  // namespace billing
