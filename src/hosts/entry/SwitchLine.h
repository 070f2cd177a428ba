// Switching an entry off and on: an entry line becomes a comment the resolver skips, and a comment
// that holds an entry becomes that entry again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rs::hosts {

// The line as a comment: "# " and then the line. None for a blank line (spaces and tabs only) and
// for a line already a comment, whose first character after spaces and tabs is '#'.
std::optional<std::string> DisabledLine(std::string_view line);

// The entry a comment holds: for a line made of '#', any spaces or tabs, an IPv4 or IPv6 address
// (an IPv6 one may carry a zone, "fe80::1%1"), a space or tab and a name, the text after the '#'
// and the spaces and tabs that follow it. None for every other line, so that a comment written
// by hand stays one.
std::optional<std::string_view> EnabledLine(std::string_view line);

}  // namespace rs::hosts
