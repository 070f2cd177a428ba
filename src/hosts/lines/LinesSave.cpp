#include "hosts/lines/HostsLines.h"

#include <cstring>
#include <limits>
#include <new>

#include "hosts/lines/LinesBuffer.h"

namespace rs::hosts {

using namespace lines_buffer;

template <class Self, class OnLine>
bool HostsLines::Walk(Self& self, OnLine&& onLine) {
  auto replaced = self.overlays_.begin();
  for (auto& span : self.index_.Spans()) {
    while (replaced != self.overlays_.end() && replaced->first < span.start) ++replaced;
    const bool isReplaced = replaced != self.overlays_.end() && replaced->first == span.start;
    const Written line = isReplaced ? Written{replaced->second.text, replaced->second.end, true}
                                    : Written{std::string_view(self.bytes_.get() + span.start, span.End() - span.start),
                                              self.EndOf(span), false};
    if (!onLine(span, line)) return false;
  }
  return true;
}

bool HostsLines::Write(const ByteSink& put) const {
  const auto& spans = index_.Spans();
  const std::string_view newEnd = index_.NewEnd();
  if (overlays_.empty() && !removed_) {
    // Nothing changed: the buffer is the file, and a last line without its end gets the file's.
    const bool endless = !spans.empty() && EndOf(spans.back()) == LineEnd::None;
    return (size_ == 0 || put({bytes_.get(), size_})) && (!endless || put(newEnd));
  }
  const char* runStart = nullptr;  // untouched lines that follow each other in the buffer
  const char* runEnd = nullptr;
  const auto putRun = [&] {
    const bool ok = runStart == runEnd || put(std::string_view(runStart, static_cast<std::size_t>(runEnd - runStart)));
    runStart = runEnd = nullptr;
    return ok;
  };
  return Walk(*this, [&](const Span&, const Written& line) {
    if (line.replaced) return putRun() && put(line.text) && put(EndText(line.end));
    const char* const start = line.text.data();
    if (start != runEnd && !putRun()) return false;
    if (!runStart) runStart = start;
    runEnd = start + line.text.size() + LineEndText(line.end).size();
    return line.end != LineEnd::None || (putRun() && put(newEnd));
  }) && putRun();
}

void HostsLines::Saved() {
  holdsFile_ = true;
  history_.MarkSaved();
  if (overlays_.empty() && !removed_) {
    // What was written is the buffer, give or take the end a last line got: it has room for that.
    auto& spans = index_.Spans();
    const std::string_view newEnd = index_.NewEnd();
    if (!spans.empty() && EndOf(spans.back()) == LineEnd::None) {
      std::memcpy(bytes_.get() + size_, newEnd.data(), newEnd.size());
      size_ += newEnd.size();
      if (newEnd == "\r") spans.back().endAndCr |= Span::kCrOnly;
    }
    baselineKnown_ = true;
    return;
  }
  // What the save wrote: its size, and how many runs of untouched lines lie in it.
  std::uint64_t total = 0;
  std::size_t runs = 0;
  const char* runEnd = nullptr;
  Walk(*this, [&](const Span&, const Written& line) {
    total += line.text.size() + EndText(line.end).size();
    if (line.replaced) {
      runEnd = nullptr;
    } else {
      if (line.text.data() != runEnd) ++runs;
      runEnd = line.text.data() + line.text.size() + LineEndText(line.end).size();
    }
    return true;
  });
  baselineKnown_ = false;  // until the buffer holds exactly that
  try {
    // The removed lines Undo may bring back keep their bytes, between the lines they lay between.
    const auto removed = RemovedSpans();
    std::uint64_t kept = 0;
    for (const Span* span : removed) kept += Length(*span);
    const std::uint64_t bytes = total + kept;
    runs += removed.size();
    if (bytes + kEndRoom <= capacity_) {
      Rebuild(bytes_.get(), runs, removed);
    } else if (bytes <= kMaxBytes) {
      // The lines grew past the buffer's room: they move to a buffer of the new size.
      auto fresh = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(bytes) + kEndRoom);
      Rebuild(fresh.get(), runs, removed);
      bytes_ = std::move(fresh);
      capacity_ = static_cast<std::size_t>(bytes) + kEndRoom;
    }
  } catch (const std::bad_alloc&) {
    // The file was saved; only the next check cannot tell it from a change, so it will ask.
  }
}

// Puts what the save wrote into `out`, the buffer itself or a new one, with the bytes of the
// `removed` lines (in the buffer's order) kept between the lines they lay between, so Undo can put
// them back. Within the buffer, the runs moving toward its start move in order, then those moving
// toward its end from the last one back, so none lands on bytes still to be moved; the replaced
// lines' texts go in last.
void HostsLines::Rebuild(char* out, std::size_t runs, const std::vector<Span*>& removed) {
  struct Move {
    std::size_t from, to, length;
  };
  std::vector<Move> later;  // runs moving toward the end
  std::vector<std::pair<std::size_t, const Replacement*>> texts;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> unsaved;
  // All taken before anything moves: running out of memory must leave the bytes whole.
  later.reserve(out == bytes_.get() ? runs : 0);
  texts.reserve(overlays_.size());
  unsaved.reserve(removed.size());

  const char* const from = bytes_.get();
  Move run{0, 0, 0};
  const auto endRun = [&] {
    if (run.length == 0) return;
    if (out != from || run.to < run.from) std::memmove(out + run.to, from + run.from, run.length);
    else if (run.to > run.from) later.push_back(run);
    run.length = 0;
  };
  std::size_t at = 0;
  std::optional<std::size_t> endAt;  // where a last line without an end gets the file's
  // A removed line goes along as an untouched one, though the file does not get it.
  auto nextRemoved = removed.begin();
  const auto keepRemoved = [&](std::uint32_t before) {
    for (; nextRemoved != removed.end() && (*nextRemoved)->start < before; ++nextRemoved) {
      Span& span = **nextRemoved;
      const std::size_t length = Length(span);
      if (run.length != 0 && run.from + run.length == span.start) {
        run.length += length;
      } else {
        endRun();
        run = {span.start, at, length};
      }
      const auto start = static_cast<std::uint32_t>(at);
      span = {start, static_cast<std::uint32_t>(at + span.End() - span.start) | (span.endAndCr & Span::kCrOnly)};
      unsaved.emplace_back(start, static_cast<std::uint32_t>(at + length));
      at += length;
    }
  };
  // Each line's end is read before its bytes can move: only runs in front of it have moved yet.
  Walk(*this, [&](Span& span, const Written& line) {
    keepRemoved(span.start);
    const auto end = EndText(line.end);
    const auto start = static_cast<std::uint32_t>(at);
    if (line.replaced) {
      endRun();
      texts.emplace_back(at, &overlays_.at(span.start));
    } else {
      const std::size_t length = line.text.size() + LineEndText(line.end).size();
      if (run.length != 0 && run.from + run.length == span.start) {
        run.length += length;
      } else {
        endRun();
        run = {span.start, at, length};
      }
      if (line.end == LineEnd::None) endAt = at + line.text.size();
    }
    // A last line without its end now has the file's, which may be CR alone.
    span = {start, static_cast<std::uint32_t>(at + line.text.size()) | (end == "\r" ? Span::kCrOnly : 0)};
    at += line.text.size() + end.size();
    return true;
  });
  keepRemoved(std::numeric_limits<std::uint32_t>::max());
  endRun();
  for (auto it = later.rbegin(); it != later.rend(); ++it) std::memmove(out + it->to, out + it->from, it->length);
  for (const auto& [place, line] : texts) {
    const auto end = EndText(line->end);
    std::memcpy(out + place, line->text.data(), line->text.size());
    std::memcpy(out + place + line->text.size(), end.data(), end.size());
  }
  if (endAt) std::memcpy(out + *endAt, index_.NewEnd().data(), index_.NewEnd().size());
  size_ = at;
  overlays_.clear();
  unsaved_ = std::move(unsaved);
  removed_ = !unsaved_.empty();
  baselineKnown_ = true;
}

}  // namespace rs::hosts
