// The one place where bytes become lines: a line ends at CR LF, LF or CR alone, and a last line
// may have no end. The line store's index, both byte sides of the merge and Add's scan of the
// file in chunks all split here. Inline: it runs once per line of a file that may have millions.
#pragma once

#include <cstddef>
#include <string_view>

#include "hosts/lines/ByteSearch.h"
#include "hosts/lines/LineEnds.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs::hosts {

// Where a line's end lies, once its text is known to stop at `stop` (a CR, an LF, or `end`).
struct LineStop {
  const char* next;  // where the next line starts: past the end
  LineEnd end;
  // The bytes stop at a CR that a chunk still to come may turn into CR LF: `next` is `end` and
  // `end` says CR until that chunk tells.
  bool open = false;
};

// With `more`, bytes follow `end` in a chunk not yet seen.
inline LineStop EndOfLine(const char* stop, const char* end, bool more = false) {
  if (stop == end) return {end, LineEnd::None};
  if (*stop == '\n') return {stop + 1, LineEnd::Lf};
  if (stop + 1 == end) return {end, LineEnd::Cr, more};
  return stop[1] == '\n' ? LineStop{stop + 2, LineEnd::CrLf} : LineStop{stop + 1, LineEnd::Cr};
}

// Calls onLine(start, stop, end) for each line of [p, end): its text is [start, stop).
template <class OnLine>
inline void SplitLines(const char* p, const char* end, OnLine&& onLine) {
  while (p < end) {
    const char* const stop = FindLineEnd(p, end);
    const LineStop after = EndOfLine(stop, end);
    onLine(p, stop, after.end);
    p = after.next;
  }
}

// How many lines [p, end) holds: one per LF, one per CR not followed by LF, and a last line
// without an end. Counted sixteen bytes at a time, without finding each line.
inline std::size_t CountLines(const char* p, const char* end) {
  if (p == end) return 0;
  std::size_t count = end[-1] != '\n' && end[-1] != '\r' ? 1 : 0;
#if defined(__SSE2__)
  const __m128i lfs = _mm_set1_epi8('\n');
  const __m128i crs = _mm_set1_epi8('\r');
  // Each block reads the byte after it too, for a CR at its end.
  for (; end - p > 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lfs)));
    const auto cr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, crs)));
    const unsigned lfAfter = (lf >> 1) | (p[16] == '\n' ? 0x8000u : 0u);
    count += static_cast<std::size_t>(__builtin_popcount(lf) + __builtin_popcount(cr & ~lfAfter));
  }
#endif
  for (; p < end; ++p)
    if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) ++count;
  return count;
}
inline std::size_t CountLines(std::string_view bytes) { return CountLines(bytes.data(), bytes.data() + bytes.size()); }

inline void Tally(LineEnds& ends, LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: ++ends.crlf; break;
    case LineEnd::Lf: ++ends.lf; break;
    case LineEnd::Cr: ++ends.cr; break;
    case LineEnd::None: break;
  }
}

}  // namespace rs::hosts
