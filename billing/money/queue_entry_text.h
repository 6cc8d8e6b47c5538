// The three lines of a pending queue entry as bytes, for the posting file to write.
#pragma once

#include <string>
#include <string_view>

namespace billing {

enum class QueueDateForm { kLong, kShort };

// Address line, date line and number line, each ending in CR LF.
std::string PendingEntryText(float zone, float net, float node, float point,
                             std::string_view keyword, std::string_view date_line, float number);

// The queue file of zone:net inside the data directory: "N" + NetKey + ".NPD".
std::string QueueFileName(float zone, float net);

}  // namespace billing
