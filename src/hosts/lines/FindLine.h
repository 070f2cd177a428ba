// Find in the editor: the next line that holds a text, searched where the lines lie.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "hosts/lines/HostsLines.h"

namespace rs::hosts {

// The first line holding `text`, starting with the line after `selected` (before it when searching
// up) and wrapping once round the whole list, so the selected line itself is checked last. Nothing
// when no line holds it or the text is empty. Without matchCase, ASCII letters and the Windows-1252
// letters match either case.
std::optional<std::size_t> FindLine(const HostsLines& lines, std::string_view text, std::size_t selected,
                                    bool matchCase, bool down);

}  // namespace rs::hosts
