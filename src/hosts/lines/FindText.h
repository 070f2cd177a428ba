// Find in the editor on the lines as shown: the text typed (UTF-8) in whichever encoding the file
// is in, and without matchCase, letters of any script in either case.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "hosts/lines/LinesText.h"
#include "platform/CodePage.h"

namespace rs::hosts {

// As FindLine, in the same order and with the same wrap. A text of ASCII, or one matched in its
// case, is searched as bytes where the lines lie; any other is compared in lowercase line by line,
// the lines of ASCII skipped, as they hold no letter outside it.
std::optional<std::size_t> FindText(const HostsLines& lines, LinesText& text, platform::CodePage& codePage,
                                    std::string_view typed, std::size_t selected, bool matchCase, bool down);

}  // namespace rs::hosts
