#include "hosts/lines/FindText.h"

#include <string>

#include "hosts/lines/FindLine.h"
#include "platform/Utf8.h"

namespace rs::hosts {

using platform::IsAscii;

std::optional<std::size_t> FindText(const HostsLines& lines, LinesText& text, platform::CodePage& codePage,
                                    std::string_view typed, std::size_t selected, bool matchCase, bool down) {
  const std::size_t n = lines.Size();
  if (typed.empty() || n == 0 || typed.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  if (IsAscii(typed)) return FindLine(lines, typed, selected, matchCase, down);
  if (matchCase) {
    // The file holds the text only in its own encoding.
    const auto bytes = EncodeLine(codePage, text.Encoding(), typed, false);
    if (!bytes) return std::nullopt;
    return FindLine(lines, *bytes, selected, true, down);
  }
  const std::string lower = codePage.lowerCase(typed);
  // A letter whose lowercase is ASCII (the Kelvin sign's k): the bytes' search folds ASCII itself.
  if (IsAscii(lower)) return FindLine(lines, lower, selected, false, down);
  const auto holds = [&](std::size_t i) {
    const std::string_view line = lines.Line(i);
    return !IsAscii(line) && codePage.lowerCase(text.Shown(i)).find(lower) != std::string::npos;
  };
  // The order FindLine searches in: from the line after the selected one round to it, or before it
  // searching up; with the selection past the end, the whole list.
  const std::size_t start =
      selected >= n ? (down ? 0 : n - 1) : (down ? (selected + 1) % n : (selected + n - 1) % n);
  for (std::size_t k = 0, i = start; k < n; ++k, i = down ? (i + 1) % n : (i + n - 1) % n)
    if (holds(i)) return i;
  return std::nullopt;
}

}  // namespace rs::hosts
