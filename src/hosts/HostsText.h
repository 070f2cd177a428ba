// Cuts hosts-file text into whole lines, each with the line end that closed it, so that the lines
// can be written back byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/LineReader.h"

namespace rs::hosts {

enum class LineEnd : std::uint8_t { None, CrLf, Lf, Cr };

std::string_view LineEndText(LineEnd end);

// Splits bytes, given in chunks of any size, into lines ending at CR LF, LF alone or CR alone. A
// CR LF split between two chunks is still one line end. A line without an end at the very end of
// the input comes from Finish with LineEnd::None.
class LineSplitter {
 public:
  // Calls onLine(text, end) for each line the chunk completes. The text is valid during the call.
  template <class OnLine>
  void Feed(std::string_view chunk, OnLine&& onLine);
  template <class OnLine>
  void Finish(OnLine&& onLine);

  std::uint64_t Lines() const { return lines_; }
  const LineEnds& Ends() const { return ends_; }

 private:
  template <class OnLine>
  void Emit(std::string_view text, LineEnd end, OnLine& onLine);

  std::string carry_;       // the start of a line that the last chunk left open
  bool pendingCr_ = false;  // that line ended in CR, and an LF starting the next chunk belongs to it
  std::uint64_t lines_ = 0;
  LineEnds ends_;
};

struct Line {
  std::string text;
  LineEnd end;
  bool operator==(const Line&) const = default;
};

// The whole text at once.
std::vector<Line> SplitLines(std::string_view text);

template <class OnLine>
void LineSplitter::Emit(std::string_view text, LineEnd end, OnLine& onLine) {
  ++lines_;
  switch (end) {
    case LineEnd::CrLf: ++ends_.crlf; break;
    case LineEnd::Lf: ++ends_.lf; break;
    case LineEnd::Cr: ++ends_.cr; break;
    case LineEnd::None: break;
  }
  onLine(text, end);
}

template <class OnLine>
void LineSplitter::Feed(std::string_view chunk, OnLine&& onLine) {
  if (chunk.empty()) return;
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  if (pendingCr_) {
    pendingCr_ = false;
    const bool crlf = *p == '\n';
    if (crlf) ++p;
    Emit(carry_, crlf ? LineEnd::CrLf : LineEnd::Cr, onLine);
    carry_.clear();
  }
  while (p < end) {
    const char* const stop = FindLineEnd(p, end);
    if (stop == end) {
      carry_.append(p, end);
      return;
    }
    std::string_view text(p, static_cast<std::size_t>(stop - p));
    if (!carry_.empty()) {
      carry_.append(text);
      text = carry_;
    }
    LineEnd lineEnd;
    if (*stop == '\n') {
      lineEnd = LineEnd::Lf;
      p = stop + 1;
    } else if (stop + 1 == end) {
      // Whether an LF follows is for the next chunk to tell.
      if (carry_.empty()) carry_.assign(text);
      pendingCr_ = true;
      return;
    } else if (stop[1] == '\n') {
      lineEnd = LineEnd::CrLf;
      p = stop + 2;
    } else {
      lineEnd = LineEnd::Cr;
      p = stop + 1;
    }
    Emit(text, lineEnd, onLine);
    carry_.clear();
  }
}

template <class OnLine>
void LineSplitter::Finish(OnLine&& onLine) {
  if (pendingCr_) {
    pendingCr_ = false;
    Emit(carry_, LineEnd::Cr, onLine);
  } else if (!carry_.empty()) {
    Emit(carry_, LineEnd::None, onLine);
  }
  carry_.clear();
}

}  // namespace rs::hosts
