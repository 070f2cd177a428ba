/*
 * Gives a line end's bytes, and picks a new line's end from the tallied counts.
 */
#include "hosts/lines/LineEnds.h"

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

std::string_view EntryLineEnd(const LineEnds& ends) {
  // With lf 5 and crlf 1 both tests fail, which gives CR LF.
  if (ends.lf > 0 && ends.crlf == 0 && ends.cr == 0) return "\n";
  if (ends.cr > 0 && ends.crlf == 0 && ends.lf == 0) return "\r";
  return "\r\n";
}

}  // namespace rs::hosts
