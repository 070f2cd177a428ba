// Reads the hosts file line by line for Add's duplicate check, in a fixed buffer, so a block list
// of millions of lines costs no more memory than an empty file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rs::hosts {

// Removes the spaces (and only the spaces) at both ends.
std::string_view TrimSpaces(std::string_view text);

// The line's first field: the trimmed line up to its first space, fitted to the 25-character
// field buffer and trimmed again. Empty when the trimmed line holds no space.
inline constexpr std::size_t kFirstFieldWidth = 25;
std::string_view FirstField(std::string_view line);

// The first position of a CR or LF in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end);

// True when the text holds a CR or an LF, so that written out it would be more than one line.
bool HasLineBreak(std::string_view text);

// How many lines ended in each way.
struct LineEnds {
  std::uint64_t crlf = 0;
  std::uint64_t lf = 0;
  std::uint64_t cr = 0;
};

// The line end a new line takes to match the file: LF when every line ends in LF alone, CR when
// every line ends in CR alone, CR LF otherwise (also when the file has no line end at all).
std::string_view EntryLineEnd(const LineEnds& ends);

// The first field of one line that arrives in pieces. Keeps at most the field buffer, however
// long the line is.
class FieldBuilder {
 public:
  void Add(std::string_view piece);
  std::string_view Field() const {
    return state_ == State::Done ? std::string_view(field_, length_) : std::string_view();
  }
  void Reset() {
    state_ = State::Leading;
    length_ = 0;
  }

 private:
  // Leading: spaces before the line's text; InField: up to the first space; AfterSpace: spaces
  // after it, which count only if more text follows; Done: the field is settled.
  enum class State { Leading, InField, AfterSpace, Done };
  State state_ = State::Leading;
  std::size_t length_ = 0;
  char field_[kFirstFieldWidth];
};

// Splits bytes, given in chunks of any size, into lines ending at CR LF, CR or LF, and hands on
// each line's first field as soon as the line's end is seen.
class LineFieldSplitter {
 public:
  // Calls onField(field) for each line the chunk ends; returns false as soon as onField does.
  template <class OnField>
  bool Feed(std::string_view chunk, OnField&& onField);
  // The end of the input: hands on a last line that had no line end.
  template <class OnField>
  bool Finish(OnField&& onField);

  std::uint64_t Bytes() const { return bytes_; }
  // The last byte seen, when any was.
  std::optional<char> LastByte() const { return bytes_ ? std::optional<char>(last_) : std::nullopt; }
  const LineEnds& Ends() const { return ends_; }

 private:
  FieldBuilder builder_;
  LineEnds ends_;
  std::uint64_t bytes_ = 0;
  char last_ = 0;
  bool pendingCr_ = false;  // the chunk ended in CR: an LF that starts the next one belongs to it
  bool inLine_ = false;     // bytes of a line without its end yet
};

// Inline: both run once per line of a file that may have millions.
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

inline const char* FindLineEnd(const char* p, const char* end) { return FindEither(p, end, '\r', '\n'); }

inline bool HasLineBreak(std::string_view text) {
  return FindLineEnd(text.data(), text.data() + text.size()) != text.data() + text.size();
}

inline std::string_view FirstField(std::string_view line) {
  // The trimmed line's first space, found without trimming: a space counts when text follows it.
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p < end && *p == ' ') ++p;
  const char* const start = p;
  p = FindEither(p, end, ' ', ' ');
  const char* after = p;
  while (after < end && *after == ' ') ++after;
  if (after == end) return {};
  // Nothing before the space is a space, so cutting to the buffer's width is all the fitting does.
  return {start, std::min(static_cast<std::size_t>(p - start), kFirstFieldWidth)};
}

template <class OnField>
bool LineFieldSplitter::Feed(std::string_view chunk, OnField&& onField) {
  if (chunk.empty()) return true;
  bytes_ += chunk.size();
  last_ = chunk.back();
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  if (pendingCr_) {
    pendingCr_ = false;
    if (*p == '\n') {
      ++ends_.crlf;
      ++p;
    } else {
      ++ends_.cr;
    }
  }
  while (p < end) {
    const char* lineEnd = FindLineEnd(p, end);
    if (lineEnd == end) {
      builder_.Add(std::string_view(p, static_cast<std::size_t>(end - p)));
      inLine_ = true;
      return true;
    }
    std::string_view field;
    if (inLine_) {
      builder_.Add(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
      field = builder_.Field();
      builder_.Reset();
      inLine_ = false;
    } else {
      field = FirstField(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
    }
    if (*lineEnd == '\n') {
      ++ends_.lf;
      p = lineEnd + 1;
    } else if (lineEnd + 1 == end) {
      pendingCr_ = true;
      p = end;
    } else if (lineEnd[1] == '\n') {
      ++ends_.crlf;
      p = lineEnd + 2;
    } else {
      ++ends_.cr;
      p = lineEnd + 1;
    }
    if (!onField(field)) return false;
  }
  return true;
}

template <class OnField>
bool LineFieldSplitter::Finish(OnField&& onField) {
  if (pendingCr_) {
    pendingCr_ = false;
    ++ends_.cr;
  }
  if (!inLine_) return true;
  inLine_ = false;
  const auto field = builder_.Field();
  const bool more = onField(field);
  builder_.Reset();
  return more;
}

// What scanning the open hosts file for a line with a given first field found.
struct ScanResult {
  bool found = false;       // a line's first field equals the text; the scan stopped there
  bool readFailed = false;  // a read failed before the end was reached (and before any match)
  std::uint64_t line = 0;   // with found, the matching line's index, counted as the editor lists them
  std::uint64_t bytes = 0;  // bytes read
  std::optional<char> lastByte;
  LineEnds ends;
};

// Reads the file from its current position, stopping at the first line whose first field equals
// `field` exactly.
ScanResult ScanForFirstField(platform::File& file, std::string_view field);

inline constexpr std::size_t kScanBufferSize = 64 * 1024;

}  // namespace rs::hosts
