// What Add writes and how: the entry line in the file's own line end, appended so that a failure
// never leaves half a line behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hosts/entry/AddScan.h"
#include "platform/Files.h"

namespace rs::hosts {

// True when the text can stand in an entry line as it is: no line break, which would start a second
// entry, and no other control character (bytes 0-31 and 127). A TAB separates fields, so it may.
bool IsSingleLine(std::string_view text);

// The IP number, one space and the names, ended as the file's lines end: one line for each nine
// names. A file whose last line has no end gets one first, so the entry does not run on into it.
std::string EntryLine(const ScanResult& scan, std::string_view ip, const std::vector<std::string>& names);

// Writes `entry` at the end of the open file and flushes it. On failure the file is cut back to
// the length it had, and the answer is false.
bool AppendEntry(platform::File& file, std::string_view entry);

}  // namespace rs::hosts
