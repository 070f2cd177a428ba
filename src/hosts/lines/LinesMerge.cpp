#include "hosts/lines/LinesMerge.h"

namespace rs::hosts {

bool HostsLines::MergeView::Untouched(std::size_t index) const {
  return lines_.overlays_.empty() || !lines_.overlays_.contains(lines_.index_[index].start);
}

MergeLine HostsLines::MergeView::line(std::size_t index) const {
  const Span& span = lines_.index_[index];
  if (!Untouched(index)) {
    const Replacement& replaced = lines_.overlays_.at(span.start);
    return {replaced.text, replaced.end == LineEnd::None ? std::string_view() : LineEndText(replaced.end)};
  }
  const char* const text = lines_.bytes_.get() + span.start;
  const std::size_t length = span.End() - span.start;
  // The end as the buffer holds it, so runs of untouched lines are one piece of memory.
  const std::size_t end = LineEndText(lines_.EndOf(span)).size();
  return {{text, length}, {text + length, end}};
}

bool HostsLines::MergeView::Joins(std::size_t index) const {
  if (index + 1 >= size() || !Untouched(index) || !Untouched(index + 1)) return false;
  const Span& a = lines_.index_[index];
  const Span& b = lines_.index_[index + 1];
  if (a.End() + LineEndText(lines_.EndOf(a)).size() != b.start) return false;
  // A CR alone, then an empty line ending in LF, read back as one CR LF.
  return !(a.CrOnly() && b.start == b.End() && lines_.EndOf(b) == LineEnd::Lf);
}

LineRange HostsLines::MergeView::run(std::size_t index) const {
  if (index >= size() || !Untouched(index)) return {index, 0};
  std::size_t first = index, last = index;
  while (first > 0 && Joins(first - 1)) --first;
  while (Joins(last)) ++last;
  return {first, last - first + 1};
}

}  // namespace rs::hosts
