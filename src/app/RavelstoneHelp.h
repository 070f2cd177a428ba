// The program's own help: shown by Help when no help file is installed at the fixed path.
#pragma once

#include <string_view>

namespace rs::app {

inline constexpr std::string_view kHelpTitle = "Ravelstone Help";

// The help's text, lines ending in CR LF, as the help window shows it.
std::string_view RavelstoneHelpText();

}  // namespace rs::app
