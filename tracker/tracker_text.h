// The tracker shows a tag or a file name from a packet by the one rule every program shows text
// from outside by.
#pragma once

#include "platform/terminal/shown_text.h"

namespace tracker {

using platform::ShownText;

}  // namespace tracker
