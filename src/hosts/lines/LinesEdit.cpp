#include "hosts/lines/HostsLines.h"

#include <algorithm>

namespace rs::hosts {

std::optional<LineChange> HostsLines::Replace(std::size_t index, std::string text) {
  if (index >= index_.Size()) return std::nullopt;
  const Span span = index_[index];
  const LineEnd end = EndOf(span);
  history_.Reserve();
  auto replaced = overlays_.find(span.start);
  // A copy of the old text even where it lies in the buffer: a save may write other bytes there.
  Replacement old = replaced != overlays_.end() ? std::move(replaced->second)
                                                : Replacement{std::string(Line(index)), end};
  if (text.find_first_of("\r\n") != std::string::npos) endsInText_ = true;
  overlays_.insert_or_assign(span.start, Replacement{std::move(text), end});
  history_.Push({index, false, span, std::move(old)});
  return LineChange{index, LineChangeKind::Text};
}

std::optional<LineChange> HostsLines::Remove(std::size_t index) {
  if (index >= index_.Size()) return std::nullopt;
  history_.Reserve();
  const Span span = index_[index];
  std::optional<Replacement> text;
  if (const auto it = overlays_.find(span.start); it != overlays_.end()) {
    text = std::move(it->second);
    overlays_.erase(it);
  }
  index_.Erase(index);
  removed_ = true;
  history_.Push({index, true, span, std::move(text)});
  return LineChange{index, LineChangeKind::Removed};
}

std::optional<LineChange> HostsLines::Undo() {
  auto popped = history_.Pop();
  if (!popped) return std::nullopt;
  Change& change = *popped;
  if (change.removed) {
    // Its bytes never left the buffer, and its place there still sorts it between its neighbours.
    index_.Insert(change.index, change.span);
    if (change.text) overlays_.insert_or_assign(change.span.start, std::move(*change.text));
    return LineChange{change.index, LineChangeKind::Inserted};
  }
  const Span span = index_[change.index];
  const std::string_view inBuffer(bytes_.get() + span.start, span.End() - span.start);
  // The buffer's own text again needs no replacement, so a save can write it straight from there.
  if (change.text->text == inBuffer && change.text->end == EndOf(span)) overlays_.erase(span.start);
  else overlays_.insert_or_assign(span.start, std::move(*change.text));
  return LineChange{change.index, LineChangeKind::Text};
}

std::vector<Span*> HostsLines::RemovedSpans() {
  std::vector<Span*> spans;
  for (auto& change : history_.Changes())
    if (change.removed) spans.push_back(&change.span);
  std::sort(spans.begin(), spans.end(), [](const Span* a, const Span* b) { return a->start < b->start; });
  return spans;
}

}  // namespace rs::hosts
