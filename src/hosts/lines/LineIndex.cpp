#include "hosts/lines/LineIndex.h"

#include <algorithm>
#include <array>

#include "hosts/lines/LineSplit.h"

namespace rs::hosts {

void LineIndex::Clear() {
  // Swapping with an empty vector gives its memory back, which clear() would keep.
  std::vector<Span>().swap(spans_);
  newEnd_ = "\r\n";
  longest_.clear();
}

void LineIndex::Build(const char* bytes, std::size_t size, std::size_t lines) {
  Clear();
  const char* const end = bytes + size;
  // The exact size at once: growing by doubling would cost up to twice the memory it needs.
  spans_.reserve(lines ? lines : CountLines(bytes, end));
  LineEnds ends;
  // The longest lines so far, longest first. A line must reach `admit` to join them, so most lines
  // cost one comparison; until all places are taken, any line with a byte joins.
  struct Long {
    std::size_t bytes, index;
  };
  std::array<Long, kLongestKept> longest{};
  std::size_t kept = 0;
  std::size_t admit = 1;
  // Out of the loop's way: after the first lines, hardly a line joins them.
  const auto join = [&](std::size_t length) __attribute__((noinline)) {
    std::size_t at = std::min(kept, kLongestKept - 1);
    for (; at > 0 && longest[at - 1].bytes < length; --at) longest[at] = longest[at - 1];
    longest[at] = {length, spans_.size()};
    if (kept < kLongestKept) ++kept;
    if (kept == kLongestKept) admit = longest[kLongestKept - 1].bytes + 1;
  };
  // Inlined into the splitter: a call per line costs as much as the splitting.
  SplitLines(bytes, end, [&](const char* start, const char* stop, LineEnd lineEnd) __attribute__((always_inline)) {
    if (const auto length = static_cast<std::size_t>(stop - start); length >= admit) [[unlikely]]
      join(length);
    Tally(ends, lineEnd);
    spans_.push_back({static_cast<std::uint32_t>(start - bytes),
                      static_cast<std::uint32_t>(stop - bytes) | (lineEnd == LineEnd::Cr ? Span::kCrOnly : 0)});
  });
  newEnd_ = EntryLineEnd(ends);
  for (std::size_t i = 0; i < kept; ++i) longest_.push_back(longest[i].index);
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
