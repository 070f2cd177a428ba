#include "hosts/lines/HostsLines.h"

#include <algorithm>

namespace rs::hosts {

bool HostsLines::Replace(std::size_t index, std::string text) {
  if (index >= lines_.size()) return false;
  const Span span = lines_[index];
  const LineEnd end = EndOf(span);
  RoomForChange();
  auto replaced = overlays_.find(span.start);
  // A copy of the old text even where it lies in the buffer: a save may write other bytes there.
  Replacement old = replaced != overlays_.end() ? std::move(replaced->second)
                                                : Replacement{std::string(Line(index)), end};
  overlays_.insert_or_assign(span.start, Replacement{std::move(text), end});
  history_.push_back({index, false, span, std::move(old)});
  modified_ = true;
  return true;
}

bool HostsLines::Remove(std::size_t index) {
  if (index >= lines_.size()) return false;
  RoomForChange();
  const Span span = lines_[index];
  std::optional<Replacement> text;
  if (const auto it = overlays_.find(span.start); it != overlays_.end()) {
    text = std::move(it->second);
    overlays_.erase(it);
  }
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
  removed_ = true;
  std::erase(longest_, index);
  for (auto& kept : longest_)
    if (kept > index) --kept;
  history_.push_back({index, true, span, std::move(text)});
  modified_ = true;
  return true;
}

// Taken before anything changes: running out of memory leaves the line as it was.
void HostsLines::RoomForChange() {
  if (history_.size() == history_.capacity()) history_.reserve(std::max<std::size_t>(16, 2 * history_.size()));
}

std::optional<HostsLines::Undone> HostsLines::Undo() {
  if (history_.empty()) return std::nullopt;
  Change change = std::move(history_.back());
  history_.pop_back();
  modified_ = true;
  if (change.removed) {
    // Its bytes never left the buffer, and its place there still sorts it between its neighbours.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(change.index), change.span);
    if (change.text) overlays_.insert_or_assign(change.span.start, std::move(*change.text));
    // The longest lines noted after it move back down with it; the list widens for the line itself.
    for (auto& kept : longest_)
      if (kept >= change.index) ++kept;
    return Undone{change.index, true};
  }
  const Span span = lines_[change.index];
  const std::string_view inBuffer(bytes_.get() + span.start, span.End() - span.start);
  // The buffer's own text again needs no replacement, so a save can write it straight from there.
  if (change.text->text == inBuffer && change.text->end == EndOf(span)) overlays_.erase(span.start);
  else overlays_.insert_or_assign(span.start, std::move(*change.text));
  return Undone{change.index, false};
}

std::vector<HostsLines::Span*> HostsLines::RemovedSpans() {
  std::vector<Span*> spans;
  for (auto& change : history_)
    if (change.removed) spans.push_back(&change.span);
  std::sort(spans.begin(), spans.end(), [](const Span* a, const Span* b) { return a->start < b->start; });
  return spans;
}

}  // namespace rs::hosts
