// POINTNET.DAT, the point-net translations: for a boss node, the fakenet under which its points
// appear and the private nodelist (pointlist) that lists them. Line 1 is the header, the
// editor's create entry; every reader skips it.
// Meant for other features: the nodelist compiler reads the pointlists to compile here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "billing/frame/billing_state.h"

namespace billing {

inline constexpr char kPointNetFileName[] = "POINTNET.DAT";

// Columns 1-20: the boss address zone:net/node; 21-30: the fakenet zone:net, blank when the boss
// has none; 31 on: the pointlist file name, DOS text as typed, perhaps empty.
struct PointNetEntry {
  std::string boss;      // trimmed
  std::string fakenet;   // trimmed
  std::string nodelist;  // trimmed
  bool operator==(const PointNetEntry&) const = default;
};

PointNetEntry DecodePointNetEntry(std::string_view line);
// boss cut or padded to 20 columns, fakenet to 10, then the trimmed nodelist name.
std::string EncodePointNetEntry(const PointNetEntry& entry);

// The translations after the header line, in file order. A missing file is a failure (code 53);
// callers for whom the file is optional check that it exists first.
std::vector<PointNetEntry> ReadPointNetTranslations(const std::string& data_dir);

// The editor of POINTNET.DAT: a pick list of the lines, ENTER adds (on the header) or edits a
// translation, D deletes one, ESC returns.
void EditPointNetTranslations(BillingState& state);

}  // namespace billing
