// Small text helpers the windows use on what the user typed.
#pragma once

#include <string_view>

namespace rs::hosts {

// Removes the spaces (and only the spaces) at both ends.
std::string_view TrimSpaces(std::string_view text);

// True when the text holds a CR or an LF, so that written out it would be more than one line.
bool HasLineBreak(std::string_view text);

}  // namespace rs::hosts
