#include "hosts/entry/AddScan.h"

#include <algorithm>
#include <memory>

#include "hosts/entry/Fields.h"
#include "hosts/entry/Text.h"

namespace rs::hosts {

namespace {

template <class Lines>
ScanResult Scan(platform::File& file, std::string_view field, Lines&& sink) {
  ScanResult result;
  LineFieldSplitter splitter;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kScanBufferSize);
  std::uint64_t lines = 0;
  const auto check = [&](std::string_view lineField) {
    ++lines;
    if (lineField.size() != field.size()) return true;
    // Numbers in a block list differ mostly in their last digits: compare from the end.
    for (std::size_t i = field.size(); i-- > 0;)
      if (lineField[i] != field[i]) return true;
    result.found = true;
    result.line = lines - 1;
    return false;
  };
  for (;;) {
    const auto got = file.read(buffer.get(), kScanBufferSize);
    if (!got) {
      result.readFailed = true;
      break;
    }
    if (*got == 0) {
      splitter.Finish(check, sink);
      break;
    }
    if (result.start.size() < kUnicodeProbe)
      result.start.append(buffer.get(), std::min(*got, kUnicodeProbe - result.start.size()));
    if (!splitter.Feed(std::string_view(buffer.get(), *got), check, sink)) break;
  }
  result.bytes = splitter.Bytes();
  result.lastByte = splitter.LastByte();
  result.ends = splitter.Ends();
  return result;
}

}  // namespace

ScanResult ScanForFirstField(platform::File& file, std::string_view field) {
  return Scan(file, field, NoLines{});
}

ScanResult ScanForFirstField(platform::File& file, std::string_view field,
                             const std::vector<std::string>& names) {
  EarlierLineFinder finder(field, names);
  auto result = Scan(file, field, finder);
  // A line that starts with the number decides on its own; lines after it were never read.
  if (!result.found) result.earlier = finder.Found();
  return result;
}

}  // namespace rs::hosts
