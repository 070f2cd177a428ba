#include "hosts/lines/FindLine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rs::hosts {

namespace {

using Fold = std::array<unsigned char, 256>;

// Each byte as the search compares it: itself, or with matchCase off the lower case of a letter.
Fold MakeFold(bool matchCase) {
  Fold fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<unsigned char>(c);
  if (matchCase) return fold;
  for (int c = 'A'; c <= 'Z'; ++c) fold[c] = static_cast<unsigned char>(c + 32);
  // Windows-1252: the accented capitals (all of 0xC0-0xDE but the multiplication sign) sit 0x20
  // below their small letters; four more pairs lie elsewhere.
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) fold[c] = static_cast<unsigned char>(c + 0x20);
  fold[0x8A] = 0x9A;  // S caron
  fold[0x8C] = 0x9C;  // OE
  fold[0x8E] = 0x9E;  // Z caron
  fold[0x9F] = 0xFF;  // Y diaeresis
  return fold;
}

// Boyer-Moore-Horspool over folded bytes, either way: a mismatch skips as far as the needle lets.
class Searcher {
 public:
  Searcher(std::string_view needle, bool matchCase) : fold_(MakeFold(matchCase)), length_(needle.size()) {
    for (const char c : needle) needle_.push_back(static_cast<char>(fold_[static_cast<unsigned char>(c)]));
    ahead_.fill(length_);
    back_.fill(length_);
    for (std::size_t i = 0; i + 1 < length_; ++i) ahead_[Byte(needle_[i])] = length_ - 1 - i;
    for (std::size_t i = length_ - 1; i >= 1; --i) back_[Byte(needle_[i])] = i;
  }

  std::size_t Length() const { return length_; }

  // The first match lying wholly in [begin, end), or null.
  const char* First(const char* begin, const char* end) const {
    if (static_cast<std::size_t>(end - begin) < length_) return nullptr;
    const unsigned char last = Byte(needle_[length_ - 1]);
    for (const char* p = begin; p <= end - length_;) {
      const unsigned char c = fold_[Byte(p[length_ - 1])];
      if (c == last && Matches(p)) return p;
      p += ahead_[c];
    }
    return nullptr;
  }

  // The last match lying wholly in [begin, end), or null.
  const char* Last(const char* begin, const char* end) const {
    if (static_cast<std::size_t>(end - begin) < length_) return nullptr;
    const unsigned char first = Byte(needle_[0]);
    for (const char* p = end - length_;;) {
      const unsigned char c = fold_[Byte(p[0])];
      if (c == first && Matches(p)) return p;
      if (static_cast<std::size_t>(p - begin) < back_[c]) return nullptr;
      p -= back_[c];
    }
  }

  bool In(std::string_view text) const { return First(text.data(), text.data() + text.size()) != nullptr; }

 private:
  static unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
  bool Matches(const char* p) const {
    for (std::size_t i = 0; i < length_; ++i)
      if (fold_[Byte(p[i])] != Byte(needle_[i])) return false;
    return true;
  }

  Fold fold_;
  std::size_t length_;
  std::string needle_;
  std::array<std::size_t, 256> ahead_, back_;
};

}  // namespace

// The lines [lo, hi) searched in the buffer where they lie, and among the replaced ones, for the
// first (or last) that holds the text.
class HostsLines::LineSearch {
 public:
  LineSearch(const HostsLines& lines, const Searcher& searcher)
      : spans_(lines.index_.Spans()), replacements_(lines.overlays_), bytes_(lines.bytes_.get()), searcher_(searcher) {}

  std::optional<std::size_t> First(std::size_t lo, std::size_t hi) const {
    std::optional<std::size_t> best;
    for (const auto& [start, replacement] : replacements_) {
      const std::size_t k = IndexOf(start);
      if (k >= lo && k < hi && searcher_.In(replacement.text)) {
        best = k;  // the replacements come in line order
        break;
      }
    }
    const char* p = bytes_ + spans_[lo].start;
    const char* const end = bytes_ + spans_[hi - 1].End();
    while (const char* hit = searcher_.First(p, end)) {
      const std::size_t k = LineAt(hit, lo, hi);
      if (best && k >= *best) break;
      if (Holds(k, hit)) return k;
      if (k + 1 >= hi) break;
      p = bytes_ + spans_[k + 1].start;
    }
    return best;
  }

  std::optional<std::size_t> Last(std::size_t lo, std::size_t hi) const {
    std::optional<std::size_t> best;
    for (auto it = replacements_.rbegin(); it != replacements_.rend(); ++it) {
      const std::size_t k = IndexOf(it->first);
      if (k >= lo && k < hi && searcher_.In(it->second.text)) {
        best = k;
        break;
      }
    }
    const char* const begin = bytes_ + spans_[lo].start;
    const char* end = bytes_ + spans_[hi - 1].End();
    while (const char* hit = searcher_.Last(begin, end)) {
      const std::size_t k = LineAt(hit, lo, hi);
      if (best && k <= *best) break;
      if (Holds(k, hit)) return k;
      // Past the line's text lie deleted lines; in it, a replaced line's old bytes.
      const auto offset = static_cast<std::size_t>(hit - bytes_);
      end = bytes_ + (offset + searcher_.Length() > spans_[k].End() ? spans_[k].End() : spans_[k].start);
    }
    return best;
  }

 private:
  // The line whose text starts at `start`: the index is in the buffer's order.
  std::size_t IndexOf(std::uint32_t start) const {
    return static_cast<std::size_t>(
        std::lower_bound(spans_.begin(), spans_.end(), start, [](const auto& s, std::uint32_t at) { return s.start < at; }) -
        spans_.begin());
  }
  // The last of the lines [lo, hi) starting at or before the hit.
  std::size_t LineAt(const char* hit, std::size_t lo, std::size_t hi) const {
    const auto offset = static_cast<std::uint32_t>(hit - bytes_);
    const auto after = std::upper_bound(spans_.begin() + static_cast<std::ptrdiff_t>(lo),
                                        spans_.begin() + static_cast<std::ptrdiff_t>(hi), offset,
                                        [](std::uint32_t at, const auto& s) { return at < s.start; });
    return static_cast<std::size_t>(after - spans_.begin()) - 1;
  }
  // The hit lies in line k's own text: not past it, among deleted lines, and not in old bytes of a
  // replaced line. The text holds no line end, so a hit that starts in a line's text ends there.
  bool Holds(std::size_t k, const char* hit) const {
    const auto offset = static_cast<std::size_t>(hit - bytes_);
    if (offset + searcher_.Length() > spans_[k].End()) return false;
    return replacements_.empty() || !replacements_.contains(spans_[k].start);
  }

  const std::vector<Span>& spans_;
  const std::map<std::uint32_t, Replacement>& replacements_;
  const char* bytes_;
  const Searcher& searcher_;
};

std::optional<std::size_t> FindLine(const HostsLines& lines, std::string_view text, std::size_t selected,
                                    bool matchCase, bool down) {
  const std::size_t n = lines.Size();
  // No line holds a line end, so a text with one is in none.
  if (text.empty() || n == 0 || text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  const Searcher searcher(text, matchCase);
  const HostsLines::LineSearch search(lines, searcher);
  // A selection past the end (the last line deleted) leaves the whole list to search, in order.
  if (selected >= n) return down ? search.First(0, n) : search.Last(0, n);
  if (down) {
    if (selected + 1 < n)
      if (auto found = search.First(selected + 1, n)) return found;
    return search.First(0, selected + 1);
  }
  if (selected > 0)
    if (auto found = search.Last(0, selected)) return found;
  return search.Last(selected, n);
}

}  // namespace rs::hosts
