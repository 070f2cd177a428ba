#include "hosts/HostsText.h"

namespace rs::hosts {

std::string_view LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::None: break;
  }
  return {};
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  LineSplitter splitter;
  const auto keep = [&](std::string_view line, LineEnd end) { lines.push_back({std::string(line), end}); };
  splitter.Feed(text, keep);
  splitter.Finish(keep);
  return lines;
}

}  // namespace rs::hosts
