/*
 * Adopt takes over a file's bytes as one buffer and indexes them. Line reads through that index, a
 * replaced text going first. ListedBytes joins the buffer's parts around the unsaved ranges.
 */
#include "hosts/lines/HostsLines.h"

#include <new>

namespace rs::hosts {

void HostsLines::Clear() {
  bytes_.reset();
  size_ = capacity_ = 0;
  index_.Clear();
  overlays_.clear();
  removed_ = false;
  history_.Clear();
  unsaved_.clear();
  endsInText_ = false;
  holdsFile_ = false;
  baselineKnown_ = false;
}

std::string_view HostsLines::Line(std::size_t index) const {
  const Span span = index_[index];
  if (!overlays_.empty()) {
    if (const auto it = overlays_.find(span.start); it != overlays_.end()) return it->second.text;
  }
  return {bytes_.get() + span.start, span.End() - span.start};
}

std::size_t HostsLines::Length(const Span& span) const {
  return span.End() - span.start + LineEndText(EndOf(span)).size();
}

LoadResult HostsLines::Adopt(FileBytes read) {
  Clear();
  bytes_ = std::move(read.bytes);
  size_ = read.size;
  capacity_ = read.capacity;
  try {
    index_.Build(bytes_.get(), size_);
  } catch (const std::bad_alloc&) {
    // Build can run out of memory with part of the lines indexed, so the buffer and the index are
    // dropped together.
    Clear();
    return LoadResult::TooLarge;
  } catch (...) {
    Clear();
    throw;
  }
  holdsFile_ = baselineKnown_ = true;
  return LoadResult::Read;
}

std::optional<std::string_view> HostsLines::ListedBytes(std::string& scratch) const {
  if (!holdsFile_ || !baselineKnown_) return std::nullopt;
  if (unsaved_.empty()) return std::string_view(bytes_.get(), size_);
  // The removed lines Undo may bring back lie in the buffer, but not in the file.
  scratch.clear();
  std::size_t at = 0;
  // The ranges must ascend without overlap, or the unsigned from - at wraps. With size_ 10 and one
  // range {4, 7}, bytes 0 to 3 and 7 to 9 are joined.
  for (const auto& [from, to] : unsaved_) {
    scratch.append(bytes_.get() + at, from - at);
    at = to;
  }
  scratch.append(bytes_.get() + at, size_ - at);
  return std::string_view(scratch);
}

}  // namespace rs::hosts
