#include "hosts/lines/LinesMerge.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hosts/lines/LineSplit.h"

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

bool HostsLines::MergeView::Adjacent(std::size_t index) const {
  const Span& a = lines_.index_[index];
  const Span& b = lines_.index_[index + 1];
  if (a.End() + LineEndText(lines_.EndOf(a)).size() != b.start) return false;
  // A CR alone, then an empty line ending in LF, read back as one CR LF.
  return !(a.CrOnly() && b.start == b.End() && lines_.EndOf(b) == LineEnd::Lf);
}

HostsLines::MergeView::MergeView(const HostsLines& lines) : lines_(lines) {
  const std::size_t n = lines.index_.Size();
  const auto& spans = lines.index_.Spans();
  // The replaced lines, by index: the index is in the buffer's order.
  std::vector<std::size_t> replaced;
  replaced.reserve(lines.overlays_.size());
  for (const auto& [start, text] : lines.overlays_)
    replaced.push_back(static_cast<std::size_t>(
        std::lower_bound(spans.begin(), spans.end(), start, [](const Span& s, std::uint32_t at) { return s.start < at; }) -
        spans.begin()));
  auto next = replaced.begin();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    while (next != replaced.end() && *next < i) ++next;
    const bool touched = next != replaced.end() && (*next == i || *next == i + 1);
    if (touched || !Adjacent(i)) breaks_.push_back(i);
  }
  if (n > 0) breaks_.push_back(n - 1);
}

LineRange HostsLines::MergeView::run(std::size_t index) const {
  if (index >= size() || !Untouched(index)) return {index, 0};
  const auto after = std::lower_bound(breaks_.begin(), breaks_.end(), index);
  const std::size_t first = after == breaks_.begin() ? 0 : *(after - 1) + 1;
  return {first, *after - first + 1};
}

std::optional<BufferLines> HostsLines::ListedLines(std::string& scratch) const {
  const auto listed = ListedBytes(scratch);
  if (!listed) return std::nullopt;
  // The file as listed holds the index's lines and those removed since it was read or saved, in
  // the buffer's order, but not the removed lines the last save left out (they may be back).
  std::vector<const Span*> removed;
  for (const auto& change : history_.Changes())
    if (change.removed) removed.push_back(&change.span);
  std::sort(removed.begin(), removed.end(), [](const Span* a, const Span* b) { return a->start < b->start; });
  std::vector<std::uint32_t> starts;
  starts.reserve(index_.Size() + removed.size() + 1);
  LineEnds ends;
  auto unsaved = unsaved_.begin();
  std::uint32_t skipped = 0;  // bytes of the ranges left out before the line
  std::uint32_t afterCr = 0;  // where the last line's CR alone ends, in the listed bytes
  const auto take = [&](const Span& span) {
    for (; unsaved != unsaved_.end() && unsaved->second <= span.start; ++unsaved) skipped += unsaved->second - unsaved->first;
    if (unsaved != unsaved_.end() && unsaved->first <= span.start) return true;
    // A CR alone, then an empty line ending in LF, read back as one CR LF: the index holds two
    // lines where the bytes hold one, so they are split after all.
    const LineEnd end = EndOf(span);
    const std::uint32_t start = span.start - skipped;
    if (afterCr == start && span.End() == span.start && end == LineEnd::Lf) return false;
    starts.push_back(start);
    Tally(ends, end);
    afterCr = span.CrOnly() ? span.End() + 1 - skipped : 0;
    return true;
  };
  auto next = removed.begin();
  for (const Span& span : index_.Spans()) {
    for (; next != removed.end() && (*next)->start < span.start; ++next)
      if (!take(**next)) return BufferLines(*listed);
    if (!take(span)) return BufferLines(*listed);
  }
  for (; next != removed.end(); ++next)
    if (!take(**next)) return BufferLines(*listed);
  starts.push_back(static_cast<std::uint32_t>(listed->size()));
  return BufferLines(*listed, std::move(starts), ends);
}

}  // namespace rs::hosts
