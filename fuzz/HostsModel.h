// The plainest statement of how a hosts file splits into lines, for the fuzz targets to hold the
// real, streaming code against: a line ends at CR LF, at CR alone or at LF alone, and the text
// after the last line end is a line only when it is not empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rs::fuzz {

enum class End { None, CrLf, Lf, Cr };

struct ModelLine {
  std::string text;
  End end;
  std::size_t endAt;  // offset of the line end's first byte, or the input's size for none
};

inline std::vector<ModelLine> ModelLines(std::string_view s) {
  std::vector<ModelLine> lines;
  std::string current;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      lines.push_back({current, End::CrLf, i});
      i += 2;
    } else if (c == '\r') {
      lines.push_back({current, End::Cr, i});
      i += 1;
    } else if (c == '\n') {
      lines.push_back({current, End::Lf, i});
      i += 1;
    } else {
      current += c;
      ++i;
      continue;
    }
    current.clear();
  }
  if (!current.empty()) lines.push_back({current, End::None, s.size()});
  return lines;
}

inline std::string_view EndText(End end) {
  switch (end) {
    case End::CrLf: return "\r\n";
    case End::Lf: return "\n";
    case End::Cr: return "\r";
    case End::None: break;
  }
  return {};
}

// The line end a new line takes: the one every line has, CR LF when they differ or there is none.
inline std::string_view ModelEntryLineEnd(const std::vector<ModelLine>& lines) {
  bool crlf = false, lf = false, cr = false;
  for (const auto& line : lines) {
    crlf |= line.end == End::CrLf;
    lf |= line.end == End::Lf;
    cr |= line.end == End::Cr;
  }
  if (lf && !crlf && !cr) return "\n";
  if (cr && !crlf && !lf) return "\r";
  return "\r\n";
}

}  // namespace rs::fuzz
