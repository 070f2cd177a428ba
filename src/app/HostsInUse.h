// Boxes that Add, the editor's load and its save all show, none of them having changed anything
// by then: a hosts file that another program held for longer than the program waits, a path that
// leads to no file on disk, and a file in UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace rs::app {

inline constexpr std::string_view kHostsInUse = "The hosts file is in use by another program, so nothing was changed.";

inline constexpr std::string_view kUnicodeHosts =
    "The hosts file is saved as Unicode (UTF-16), which the system's name resolver does not read, so nothing "
    "was changed. Save it as ANSI (in Notepad: Save As, Encoding ANSI), then try again.";

inline std::string NotAFileText(std::string_view path) {
  return std::string(path) +
         " is not a file on disk but a device, a pipe or a folder, so it cannot be the hosts file. Nothing was "
         "changed.";
}

}  // namespace rs::app
