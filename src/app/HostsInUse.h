// The box for a hosts file that another program held for longer than the program waits: Add,
// the editor's load and its save all show it, and none of them has changed anything by then.
#pragma once

#include <string_view>

namespace rs::app {

inline constexpr std::string_view kHostsInUse = "The hosts file is in use by another program, so nothing was changed.";

}  // namespace rs::app
