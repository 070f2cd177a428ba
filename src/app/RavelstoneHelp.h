// The program's own help: shown by Help when no help file is installed at the fixed path.
#pragma once

#include <string_view>

namespace rs::app {

inline constexpr std::string_view kHelpTitle = "Ravelstone Help";

// The help's text, as the help window shows it: a paragraph to a line, each ending in CR LF; a
// table's row a tab between its two columns.
std::string_view RavelstoneHelpText();

}  // namespace rs::app
