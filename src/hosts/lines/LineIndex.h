// The line store's index: where each line of the buffer lies, its own end, the file's line end
// and the longest lines, made by the one splitter (hosts/lines/LineSplit.h).
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "hosts/lines/LineEnds.h"

namespace rs::hosts {

// Where a line's text lies in the buffer: [start, End()). The end offset's top bit says the line
// ended in CR alone, which its bytes cannot always tell: a save may have put an empty line ending
// in LF after it. The buffer stays below 2 GiB, so the offset never needs that bit.
struct Span {
  static constexpr std::uint32_t kCrOnly = std::uint32_t{1} << 31;
  std::uint32_t start;
  std::uint32_t endAndCr;
  std::uint32_t End() const { return endAndCr & ~kCrOnly; }
  bool CrOnly() const { return (endAndCr & kCrOnly) != 0; }
};

// The longest lines, as the index notes them while it takes the lines in order.
class LongestLines {
 public:
  static constexpr std::size_t kKept = 8;

  // Most lines cost this one comparison: after the first few, hardly a line joins them.
  bool Admits(std::size_t length) const { return length >= admit_; }
  // Line `index`, `length` bytes long, which Admits.
  __attribute__((noinline)) void Join(std::size_t length, std::size_t index);
  // Their indices, longest first; of lines as long, the first.
  std::vector<std::size_t> Indices() const;

 private:
  struct Long {
    std::size_t bytes, index;
  };
  std::array<Long, kKept> longest_{};
  std::size_t kept_ = 0;
  // Until all places are taken, any line with a byte joins.
  std::size_t admit_ = 1;
};

class LineIndex {
 public:
  // How many lines Longest() names at most.
  static constexpr std::size_t kLongestKept = LongestLines::kKept;
  // Room Build leaves for lines beyond those it found.
  static constexpr std::size_t kGrowth = 1024;

  // Indexes the lines of bytes[0, size).
  void Build(const char* bytes, std::size_t size);
  void Clear();

  std::size_t Size() const { return spans_.size(); }
  const Span& operator[](std::size_t index) const { return spans_[index]; }
  Span& operator[](std::size_t index) { return spans_[index]; }
  std::vector<Span>& Spans() { return spans_; }
  const std::vector<Span>& Spans() const { return spans_; }
  // The end a line without its own end gets when written: the file's line end.
  std::string_view NewEnd() const { return newEnd_; }
  // The line's own end, in the buffer the spans point into.
  static LineEnd EndOf(const Span& span, const char* bytes, std::size_t size) {
    if (span.CrOnly()) return LineEnd::Cr;
    if (span.End() >= size) return LineEnd::None;
    return bytes[span.End()] == '\n' ? LineEnd::Lf : LineEnd::CrLf;
  }

  // The spans were set from outside, in order, their ends tallied in `ends` and the longest of
  // them noted in `longest`.
  void Noted(const LineEnds& ends, const LongestLines& longest);

  void Insert(std::size_t index, const Span& span);
  void Erase(std::size_t index);

  // The indices of the lines that were longest in bytes when the file was read, longest first;
  // a removed line leaves them, the others keep pointing at their lines. Noted while indexing, so
  // a list that must fit its widest line measures these few in place of a whole block list (in a
  // proportional font, bytes only roughly tell the width).
  std::span<const std::size_t> Longest() const { return {longest_.data(), longest_.size()}; }

 private:
  // Room for the rest of a buffer's lines, `taken` of its `size` bytes being indexed.
  __attribute__((noinline)) void Grow(std::size_t taken, std::size_t size);

  std::vector<Span> spans_;
  std::string_view newEnd_ = "\r\n";
  std::vector<std::size_t> longest_;
};

}  // namespace rs::hosts
