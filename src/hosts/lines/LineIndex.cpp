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

namespace {

// About how many lines the bytes hold, from a few samples spread over them: counting them all
// costs a fifteenth of reading them, and a hosts file's lines are much alike throughout. The index
// grows where the guess falls short.
constexpr std::size_t kSamples = 32;
constexpr std::size_t kSampleBytes = std::size_t{16} << 10;
std::size_t GuessLines(const char* bytes, std::size_t size) {
  if (size <= kSamples * kSampleBytes) return CountLines(bytes, bytes + size);
  std::size_t lines = 0;
  const std::size_t step = size / kSamples;
  for (std::size_t i = 0; i < kSamples; ++i)
    lines += CountLines(bytes + i * step, bytes + i * step + kSampleBytes);
  return static_cast<std::size_t>(static_cast<double>(lines) * static_cast<double>(size) /
                                  static_cast<double>(kSamples * kSampleBytes));
}

// Room for lines beyond a guess: three in a hundred.
std::size_t WithMargin(double lines) { return static_cast<std::size_t>(lines * 1.03) + LineIndex::kGrowth; }

}  // namespace

void LineIndex::Grow(std::size_t taken, std::size_t size) {
  // As many more lines as those taken hold for their bytes, for the bytes still to come; and at
  // least a quarter more, so a file whose lines grow ever shorter is not copied again and again.
  const double lines = static_cast<double>(spans_.size());
  const double perByte = lines / static_cast<double>(std::max<std::size_t>(taken, 1));
  spans_.reserve(std::max(spans_.size() + spans_.size() / 4 + kGrowth,
                          WithMargin(lines + perByte * static_cast<double>(size - taken))));
}

void LineIndex::Build(const char* bytes, std::size_t size) {
  Clear();
  const char* const end = bytes + size;
  // About the right size at once: growing by doubling would cost up to twice the memory it needs.
  // A few more, so lines another program appends fit when a save merges them in.
  spans_.reserve(WithMargin(static_cast<double>(GuessLines(bytes, size))));
  LineEnds ends;
  LongestLines longest;
  // Inlined into the splitter: a call per line costs as much as the splitting.
  SplitLines(bytes, end, [&](const char* start, const char* stop, LineEnd lineEnd) __attribute__((always_inline)) {
    if (const auto length = static_cast<std::size_t>(stop - start); longest.Admits(length)) [[unlikely]]
      longest.Join(length, spans_.size());
    Tally(ends, lineEnd);
    if (spans_.size() == spans_.capacity()) [[unlikely]]
      Grow(static_cast<std::size_t>(start - bytes), size);
    spans_.push_back({static_cast<std::uint32_t>(start - bytes),
                      static_cast<std::uint32_t>(stop - bytes) | (lineEnd == LineEnd::Cr ? Span::kCrOnly : 0)});
  });
  if (spans_.capacity() - spans_.size() < kGrowth) spans_.reserve(spans_.size() + kGrowth);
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
