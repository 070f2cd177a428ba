// The byte search the line splitting rests on. Inline: it runs once per line of a file that may
// have millions.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs::hosts {

// The first position in [p, end) that holds a or b, or end.
inline const char* FindEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: on a block list these searches are where Add spends its time.
  const __m128i as = _mm_set1_epi8(a);
  const __m128i bs = _mm_set1_epi8(b);
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, as), _mm_cmpeq_epi8(bytes, bs)));
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#else
  // Eight bytes at a time: a byte of the word is zero exactly where the text holds a or b.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const std::uint64_t aWord = kOnes * static_cast<unsigned char>(a);
  const std::uint64_t bWord = kOnes * static_cast<unsigned char>(b);
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t as = word ^ aWord;
    const std::uint64_t bs = word ^ bWord;
    if ((((as - kOnes) & ~as) | ((bs - kOnes) & ~bs)) & kHighs) break;
    p += 8;
  }
#endif
  while (p < end && *p != a && *p != b) ++p;
  return p;
}

// The first position in [p, end) that holds a, b or c, or end. The bytes from `from` (at most p)
// may be read too: a search that ends fewer than 16 bytes after p then takes the last 16 bytes in
// one load, so the short names of a hosts line are searched without a byte-by-byte tail.
inline const char* FindAnyOf3(const char* from, const char* p, const char* end, char a, char b, char c) {
#if defined(__SSE2__)
  const __m128i as = _mm_set1_epi8(a);
  const __m128i bs = _mm_set1_epi8(b);
  const __m128i cs = _mm_set1_epi8(c);
  const auto matches = [&](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, as), _mm_cmpeq_epi8(bytes, bs)), _mm_cmpeq_epi8(bytes, cs))));
  };
  while (end - p >= 16) {
    if (const unsigned mask = matches(p)) return p + __builtin_ctz(mask);
    p += 16;
  }
  if (p < end && end - from >= 16) {
    const char* const last = end - 16;
    // Only the bytes from p on count; those before it were searched already.
    const unsigned mask = matches(last) & (0xFFFFu << (p - last));
    return mask ? last + __builtin_ctz(mask) : end;
  }
#else
  (void)from;
#endif
  while (p < end && *p != a && *p != b && *p != c) ++p;
  return p;
}

// The bits of the 16 bytes at p that are at most '#': control bytes, space, '!', '"' and '#'. No
// byte of an IP number or of a host name is one of them.
inline unsigned LowByteMask(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8('#')), bytes)));
#else
  // Eight bytes at a time, without a carry between them: adding 0x5C to a byte's low seven bits
  // sets its top bit exactly when they are at least 0x24. The top bits then go to one byte each.
  const auto half = [](const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t low = ~(((word & 0x7F7F7F7F7F7F7F7Full) + 0x5C5C5C5C5C5C5C5Cull) | word) &
                              0x8080808080808080ull;
    return static_cast<unsigned>(((low >> 7) * 0x0102040810204080ull) >> 56);
  };
  return half(p) | half(p + 8) << 8;
#endif
}

// The first position of a CR or LF in [p, end), or end.
inline const char* FindLineEnd(const char* p, const char* end) { return FindEither(p, end, '\r', '\n'); }

}  // namespace rs::hosts
