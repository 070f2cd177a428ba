// The one place where bytes become lines: a line ends at CR LF, LF or CR alone, and a last line
// may have no end. The line store's index, both byte sides of the merge and Add's scan of the
// file in chunks all split here. Inline: it runs once per line of a file that may have millions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "hosts/lines/ByteSearch.h"
#include "hosts/lines/LineEnds.h"

// The sixteen-byte paths need SSE2. The 32-bit build's baseline CPU has none, so there they are
// compiled for SSE2 on their own and taken when the CPU running them has it.
#if defined(__SSE2__)
#define RS_SIXTEEN 1
#define RS_SIXTEEN_TARGET
#elif defined(__GNUC__) && defined(__i386__)
#define RS_SIXTEEN 1
#define RS_SIXTEEN_TARGET __attribute__((target("sse2")))
#endif
#if defined(RS_SIXTEEN)
#include <emmintrin.h>
#endif

namespace rs::hosts {

#if defined(RS_SIXTEEN)
inline bool SixteenAtATime() {
#if defined(__SSE2__)
  return true;
#else
  static const bool have = __builtin_cpu_supports("sse2");
  return have;
#endif
}
#endif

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

#if defined(RS_SIXTEEN)
// Sixteen bytes at a time, each CR and LF in them one bit: a line costs a few instructions, not a
// search of its own. The LF of a CR LF lies behind the next line's start and is passed over.
// Returns where the lines it did not reach start.
template <class OnLine>
RS_SIXTEEN_TARGET inline const char* SplitSixteen(const char* p, const char* end, OnLine& onLine) {
  const __m128i lfs = _mm_set1_epi8('\n');
  const __m128i crs = _mm_set1_epi8('\r');
  for (const char* block = p; end - block >= 16; block += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lfs), _mm_cmpeq_epi8(bytes, crs))));
    for (; mask != 0; mask &= mask - 1) {
      const char* const stop = block + __builtin_ctz(mask);
      if (stop < p) continue;
      const LineStop after = EndOfLine(stop, end);
      onLine(p, stop, after.end);
      p = after.next;
    }
  }
  return p;
}
#endif

// Calls onLine(start, stop, end) for each line of [p, end): its text is [start, stop).
template <class OnLine>
inline void SplitLines(const char* p, const char* end, OnLine&& onLine) {
#if defined(RS_SIXTEEN)
  if (SixteenAtATime()) p = SplitSixteen(p, end, onLine);
#endif
  // The rest, and all of it where the bytes cannot be taken sixteen at a time: no CR or LF lies
  // between p and where the blocks ended.
  while (p < end) {
    const char* const stop = FindLineEnd(p, end);
    const LineStop after = EndOfLine(stop, end);
    onLine(p, stop, after.end);
    p = after.next;
  }
}

// The LFs and CRs of [p, end) less the CRs an LF follows, a machine word at a time without SSE2: a
// byte of a word is zero exactly where the text holds the byte looked for. Each word reads the byte
// after it too. The counts gather bytewise and are summed every 255 words, so no step multiplies.
inline std::size_t CountEndsByWords(const char*& p, const char* end) {
  using Word = std::uintptr_t;
  constexpr std::size_t kBytes = sizeof(Word);
  constexpr Word kOnes = static_cast<Word>(0x0101010101010101ull);
  constexpr Word kLows = static_cast<Word>(0x7F7F7F7F7F7F7F7Full);
  // 1 in each byte of `x` that is zero, and 0 in the others.
  const auto zeros = [](Word x) { return (~(((x & kLows) + kLows) | x | kLows)) >> 7; };
  std::size_t ends = 0;
  Word sums = 0;
  int words = 0;
  const auto drain = [&] {
    for (std::size_t b = 0; b < kBytes; ++b) ends += (sums >> (8 * b)) & 0xFF;
    sums = 0;
    words = 0;
  };
  for (; static_cast<std::size_t>(end - p) > kBytes; p += kBytes) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    const Word lf = zeros(word ^ (kOnes * '\n'));
    const Word cr = zeros(word ^ (kOnes * '\r'));
    // An LF in the byte after a CR: the bytes' order in the word is the text's (little-endian).
    const Word lfAfter = (lf >> 8) | (p[kBytes] == '\n' ? Word{1} << (8 * (kBytes - 1)) : 0);
    sums += lf + cr - (cr & lfAfter);
    if (++words == 255) drain();
  }
  drain();
  return ends;
}

#if defined(RS_SIXTEEN)
// As CountEndsByWords, sixteen bytes at a time.
RS_SIXTEEN_TARGET inline std::size_t CountEndsBySixteen(const char*& p, const char* end) {
  std::size_t count = 0;
  const __m128i lfs = _mm_set1_epi8('\n');
  const __m128i crs = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  // Per byte: 1 for an LF or a CR, less 1 for a CR that an LF follows; summed bytewise up to 255
  // blocks, then across. Each block reads the byte after it too.
  __m128i sums = zero;
  int blocks = 0;
  // No lambda here: it would not be compiled for SSE2.
  for (;;) {
    const bool more = end - p > 16;
    if (more) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      const __m128i cr = _mm_cmpeq_epi8(bytes, crs);
      const __m128i crlf = _mm_and_si128(cr, _mm_cmpeq_epi8(next, lfs));
      sums = _mm_add_epi8(_mm_sub_epi8(_mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, lfs)), cr), crlf);
      p += 16;
    }
    if (!more || ++blocks == 255) {
      const __m128i wide = _mm_sad_epu8(sums, zero);
      count += static_cast<std::size_t>(_mm_cvtsi128_si32(wide)) +
               static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(wide, 8)));
      sums = zero;
      blocks = 0;
    }
    if (!more) break;
  }
  return count;
}
#endif

// How many lines [p, end) holds: one per LF, one per CR not followed by LF, and a last line
// without an end. Counted sixteen bytes at a time (eight without SSE2), without finding each line.
inline std::size_t CountLines(const char* p, const char* end) {
  if (p == end) return 0;
  std::size_t count = end[-1] != '\n' && end[-1] != '\r' ? 1 : 0;
#if defined(RS_SIXTEEN)
  if (SixteenAtATime()) count += CountEndsBySixteen(p, end);
  else
#endif
    count += CountEndsByWords(p, end);
  for (; p < end; ++p)
    if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) ++count;
  return count;
}
inline std::size_t CountLines(std::string_view bytes) { return CountLines(bytes.data(), bytes.data() + bytes.size()); }

}  // namespace rs::hosts
