// Reads the hosts file line by line for Add's duplicate check, in a fixed buffer, so a block list
// of millions of lines costs no more memory than an empty file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/entry/EarlierLine.h"
#include "hosts/lines/LineEnds.h"
#include "platform/Files.h"

namespace rs::hosts {

// What scanning the open hosts file for a line with a given first field found.
struct ScanResult {
  bool found = false;       // a line's first field equals the text; the scan stopped there
  bool readFailed = false;  // a read failed before the end was reached (and before any match)
  std::uint64_t line = 0;   // with found, the matching line's index, counted as the editor lists them
  std::uint64_t bytes = 0;  // bytes read
  std::optional<char> lastByte;
  LineEnds ends;
  // With the names asked about, the first active line before any match that gives one of them
  // another IP number.
  std::optional<EarlierLine> earlier;
  std::string start;        // the file's first bytes, up to kUnicodeProbe of them
};

// Reads the file from its current position, stopping at the first line whose first field equals
// `field` exactly.
ScanResult ScanForFirstField(platform::File& file, std::string_view field);
// The same, in the same pass also looking for an earlier line that gives one of `names` another
// IP number than `field`.
ScanResult ScanForFirstField(platform::File& file, std::string_view field,
                             const std::vector<std::string>& names);

inline constexpr std::size_t kScanBufferSize = 64 * 1024;

}  // namespace rs::hosts
