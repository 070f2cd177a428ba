// How hosts-file lines end: each line's own end, kept so the lines can be written back byte for
// byte, and the end a new line takes to match the file.
#pragma once

#include <cstdint>
#include <string_view>

namespace rs::hosts {

enum class LineEnd : std::uint8_t { None, CrLf, Lf, Cr };

std::string_view LineEndText(LineEnd end);

// How many lines ended in each way.
struct LineEnds {
  std::uint64_t crlf = 0;
  std::uint64_t lf = 0;
  std::uint64_t cr = 0;
};

inline void Tally(LineEnds& ends, LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: ++ends.crlf; break;
    case LineEnd::Lf: ++ends.lf; break;
    case LineEnd::Cr: ++ends.cr; break;
    case LineEnd::None: break;
  }
}

// The line end a new line takes to match the file: LF when every line ends in LF alone, CR when
// every line ends in CR alone, CR LF otherwise (also when the file has no line end at all).
std::string_view EntryLineEnd(const LineEnds& ends);

}  // namespace rs::hosts
