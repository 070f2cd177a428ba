#include "hosts/lines/LineIndex.h"

#include <algorithm>

#include "hosts/lines/LineSplit.h"

namespace rs::hosts {

void LineIndex::Clear() {
  // Swapping with an empty vector gives its memory back, which clear() would keep.
  std::vector<Span>().swap(spans_);
  newEnd_ = "\r\n";
  longest_.clear();
}

void LongestLines::Join(std::size_t length, std::size_t index) {
  std::size_t at = std::min(kept_, kKept - 1);
  for (; at > 0 && longest_[at - 1].bytes < length; --at) longest_[at] = longest_[at - 1];
  longest_[at] = {length, index};
  if (kept_ < kKept) ++kept_;
  if (kept_ == kKept) admit_ = longest_[kKept - 1].bytes + 1;
}

std::vector<std::size_t> LongestLines::Indices() const {
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < kept_; ++i) indices.push_back(longest_[i].index);
  return indices;
}

void LineIndex::Noted(const LineEnds& ends, const LongestLines& longest) {
  newEnd_ = EntryLineEnd(ends);
  longest_ = longest.Indices();
}

void LineIndex::Build(const char* bytes, std::size_t size, std::size_t lines) {
  Clear();
  const char* const end = bytes + size;
  // The exact size at once: growing by doubling would cost up to twice the memory it needs. A few
  // more, so lines another program appends fit when a save merges them in.
  spans_.reserve((lines ? lines : CountLines(bytes, end)) + kGrowth);
  LineEnds ends;
  LongestLines longest;
  // Inlined into the splitter: a call per line costs as much as the splitting.
  SplitLines(bytes, end, [&](const char* start, const char* stop, LineEnd lineEnd) __attribute__((always_inline)) {
    if (const auto length = static_cast<std::size_t>(stop - start); longest.Admits(length)) [[unlikely]]
      longest.Join(length, spans_.size());
    Tally(ends, lineEnd);
    spans_.push_back({static_cast<std::uint32_t>(start - bytes),
                      static_cast<std::uint32_t>(stop - bytes) | (lineEnd == LineEnd::Cr ? Span::kCrOnly : 0)});
  });
  Noted(ends, longest);
}

void LineIndex::Insert(std::size_t index, const Span& span) {
  spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(index), span);
  // The longest lines noted after it move back down with it; the list widens for the line itself.
  for (auto& kept : longest_)
    if (kept >= index) ++kept;
}

void LineIndex::Erase(std::size_t index) {
  spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(index));
  std::erase(longest_, index);
  for (auto& kept : longest_)
    if (kept > index) --kept;
}

}  // namespace rs::hosts
