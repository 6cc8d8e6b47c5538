#include "billing/cost/area_receiver_list.h"

#include <cctype>
#include <cmath>
#include <cstdint>

#include "common/numbers/number_text.h"
#include "common/records/record_bytes.h"
#include "common/values/value_routines.h"
#include "platform/files/atomic_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"

namespace billing {

namespace {

// Control characters (a lone CR, a form feed, the DOS end-of-file mark) separate words like
// blanks: inside a tag they would break the lines of AREAS.NET.
bool IsWordBreak(char c) { return c == ' ' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F; }

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsWordBreak(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !IsWordBreak(text[end])) ++end;
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Outside input may spell numbers beyond the single range ("1E99"): read without the overflow
// failure, they make no number or no address instead of ending the program.

// The numeric value of a part of a file name; 0 for no number and for one out of range.
float NumberOf(std::string_view text) {
  std::optional<double> value = common::NumericValueInRange(text);
  return value ? common::SingleInRange(*value).value_or(0.0f) : 0.0f;
}

// Only a word that can start an address is a downlink: flags and keywords of a tosser's area
// file are not systems.
bool IsDownlinkWord(std::string_view word) {
  return !word.empty() &&
         (std::isdigit(static_cast<unsigned char>(word[0])) != 0 || word[0] == '.');
}

// A whole number below ten million is written as its digits, as the plain number text writes it,
// without the general formatting: a large net's list has tens of thousands of tokens.
std::string AddressPartText(float value) {
  if (value == std::trunc(value) && std::fabs(value) < 1e7f) {
    return std::to_string(static_cast<int32_t>(value));
  }
  return common::NumberText(value);
}

}  // namespace

std::string ReceiverToken(const common::TypedAddress& address) {
  return AddressPartText(address.zone) + ":" + AddressPartText(address.net) + "/" +
         AddressPartText(address.node) + "." + AddressPartText(address.point);
}

common::TypedAddress OwnerOfListFile(std::string_view file_name,
                                     const common::ZoneNet& current_net) {
  std::string_view base = file_name.substr(0, file_name.find('.'));
  common::TypedAddress owner{current_net.zone, current_net.net, 0, 0};
  size_t dash = base.find('-');
  if (dash == std::string_view::npos) {
    owner.node = NumberOf(base);
  } else {
    owner.net = NumberOf(base.substr(0, dash));
    owner.node = NumberOf(base.substr(dash + 1));
  }
  return owner;
}

std::string EchoListTag(std::string_view line) {
  std::vector<std::string> words = Words(line);
  return words.empty() ? std::string() : common::UpperCase(words.front());
}

std::optional<HubAreaLine> ParseHubAreaLine(std::string_view line) {
  std::vector<std::string> words = Words(line.substr(0, line.find(';')));
  if (words.size() < 3) return std::nullopt;
  HubAreaLine area;
  area.pass_through = words[0] == "P" || words[0].front() == '#';
  area.tag = common::UpperCase(words[1]);
  for (size_t i = 2; i < words.size(); ++i) {
    if (IsDownlinkWord(words[i])) area.downlinks.push_back(words[i]);
  }
  return area;
}

AreaReceiverList::AreaReceiverList(const std::vector<PointNetEntry>& translations,
                                   const common::ZoneNet& current_net) {
  for (const PointNetEntry& entry : translations) {
    if (entry.fakenet.empty() || boss_by_fakenet_.contains(entry.fakenet)) continue;
    // A boss address beyond the number range (a hand-edited POINTNET.DAT) translates nothing.
    std::optional<common::TypedAddress> boss = common::ParseAddressInRange(entry.boss, current_net);
    if (!boss) continue;
    boss_by_fakenet_.emplace(entry.fakenet, *boss);
  }
}

void AreaReceiverList::AddAreaReceiver(std::string_view tag, const common::TypedAddress& address) {
  std::string trimmed = common::TrimBlanks(tag);
  if (trimmed.empty()) return;
  common::TypedAddress receiver = address;
  if (!boss_by_fakenet_.empty()) {
    auto boss = boss_by_fakenet_.find(common::ZoneNetText(address.zone_net()));
    if (boss != boss_by_fakenet_.end()) {
      // The node number on the point-net is the point number under the boss.
      receiver = boss->second;
      receiver.point = address.node;
    }
  }
  std::string token = ReceiverToken(receiver);
  auto [found, added] = area_by_tag_.try_emplace(trimmed, areas_.size());
  if (added) {
    Area area;
    area.tag = trimmed;
    area.line = trimmed.size() < kAreaTagColumns ? common::FixedText(trimmed, kAreaTagColumns)
                                                 : trimmed + " ";
    areas_.push_back(std::move(area));
  }
  Area& area = areas_[found->second];
  if (!area.tokens.insert(token).second) return;
  area.line += token + " ";
}

std::string AreaReceiverList::FileBytes() const {
  std::string bytes;
  for (const Area& area : areas_) bytes += area.line + "\r\n";
  return bytes;
}

bool BuildAreaReceiverList(BillingState& state) {
  const common::ZoneNet& current_net = state.current_net;
  std::vector<PointNetEntry> translations;
  if (platform::FileExists(state.DataFile(kPointNetFileName))) {
    translations = ReadPointNetTranslations(state.data_dir);
  }
  std::vector<std::string> echo_lists =
      platform::FindMatchingFiles(state.DataFile(kEchoListPattern));
  std::vector<std::string> hub_files =
      platform::FindMatchingFiles(state.DataFile(kHubAreasPattern));
  if ((echo_lists.empty() && hub_files.empty()) || state.config_buffer.volume_share_cost == 0) {
    return false;
  }

  AreaReceiverList list(translations, current_net);
  std::unordered_set<std::string> echo_list_owners;
  for (const std::string& name : echo_lists) {
    const common::TypedAddress owner = OwnerOfListFile(name, current_net);
    echo_list_owners.insert(ReceiverToken(owner));
    for (const std::string& line : platform::ReadTextLines(state.DataFile(name))) {
      list.AddAreaReceiver(EchoListTag(line), owner);
    }
  }

  // A hub that has its own area file is described by it: other hubs' lines do not add it.
  std::unordered_set<std::string> hubs;
  for (const std::string& name : hub_files)
    hubs.insert(ReceiverToken(OwnerOfListFile(name, current_net)));

  // One node number serves every downlink of the build, so a downlink ".2" is a point of the
  // node of the downlink before it.
  common::TypedAddress downlink;
  for (const std::string& name : hub_files) {
    const common::TypedAddress owner = OwnerOfListFile(name, current_net);
    // An owner with an echo list is billed for what it reads by that list.
    bool owner_has_echo_list = echo_list_owners.contains(ReceiverToken(owner));
    std::vector<std::string> lines = platform::ReadTextLines(state.DataFile(name));
    for (size_t i = 1; i < lines.size(); ++i) {
      std::optional<HubAreaLine> area = ParseHubAreaLine(lines[i]);
      if (!area) continue;
      if (!area->pass_through && !owner_has_echo_list) list.AddAreaReceiver(area->tag, owner);
      for (const std::string& word : area->downlinks) {
        // A word with a number beyond the range is passed over, the node before it kept.
        std::optional<common::TypedAddress> read =
            common::ParseAddressInRange(word, current_net, downlink.node);
        if (!read) continue;
        downlink = *read;
        if (downlink.point == 0 &&
            hubs.contains(ReceiverToken({downlink.zone, downlink.net, downlink.node, 0}))) {
          continue;
        }
        list.AddAreaReceiver(area->tag, downlink);
      }
    }
  }
  platform::ReplaceFile(state.DataFile(kAreaReceiverListFileName), list.FileBytes());
  return true;
}

}  // namespace billing
