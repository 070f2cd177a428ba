#include "hosts/entry/AddEntry.h"

#include "hosts/entry/HostNames.h"
#include "hosts/lines/LineEnds.h"

namespace rs::hosts {

bool IsSingleLine(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
  }
  return true;
}

std::string EntryLine(const ScanResult& scan, std::string_view ip, const std::vector<std::string>& names) {
  const auto lineEnd = EntryLineEnd(scan.ends);
  std::string entry;
  if (scan.lastByte && *scan.lastByte != '\r' && *scan.lastByte != '\n') entry += lineEnd;
  for (const auto& line : NameLines(names)) {
    entry += ip;
    entry += ' ';
    entry += line;
    entry += lineEnd;
  }
  return entry;
}

bool AppendEntry(platform::File& file, std::string_view entry) {
  const auto oldLength = file.size();
  if (oldLength && file.write(entry.data(), entry.size()) && file.flush()) return true;
  // Cut back whatever part of the line reached the file, so no half line stays behind.
  if (oldLength) file.truncate(*oldLength);
  return false;
}

}  // namespace rs::hosts
