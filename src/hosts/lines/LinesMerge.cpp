#include "hosts/lines/LinesMerge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <cstdint>
#include <vector>

#include "hosts/lines/LineSplit.h"
#include "hosts/lines/LinesBuffer.h"

namespace rs::hosts {

bool HostsLines::MergeView::Untouched(std::size_t index) const {
  return lines_.overlays_.empty() || !lines_.overlays_.contains(lines_.index_[index].start);
}

MergeLine HostsLines::MergeView::Of(const Span& span, const Replacement* replaced) const {
  if (replaced) return {replaced->text, replaced->end == LineEnd::None ? std::string_view() : LineEndText(replaced->end)};
  const char* const text = lines_.bytes_.get() + span.start;
  const std::size_t length = span.End() - span.start;
  // The end as the buffer holds it, so runs of untouched lines are one piece of memory.
  const std::size_t end = LineEndText(lines_.EndOf(span)).size();
  return {{text, length}, {text + length, end}};
}

MergeLine HostsLines::MergeView::line(std::size_t index) const {
  const Span& span = lines_.index_[index];
  return Of(span, Untouched(index) ? nullptr : &lines_.overlays_.at(span.start));
}

void HostsLines::MergeView::lines(std::size_t first, std::span<MergeLine> out) const {
  if (out.empty()) return;
  // The replaced lines among them, met in order: the index is in the buffer's order.
  const auto& overlays = lines_.overlays_;
  auto replaced = overlays.lower_bound(lines_.index_[first].start);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Span& span = lines_.index_[first + i];
    while (replaced != overlays.end() && replaced->first < span.start) ++replaced;
    const bool isReplaced = replaced != overlays.end() && replaced->first == span.start;
    out[i] = Of(span, isReplaced ? &replaced->second : nullptr);
  }
}

bool HostsLines::MergeView::Adjacent(std::size_t index) const {
  const Span& a = lines_.index_[index];
  const Span& b = lines_.index_[index + 1];
  // With no line removed, the lines lie back to back.
  if (lines_.removed_ && a.End() + LineEndText(lines_.EndOf(a)).size() != b.start) return false;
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
  if (!lines.removed_) {
    // The lines lie back to back: a run ends only at a replaced line and where a CR alone meets an
    // empty line, so only the CRs alone need a look.
    for (std::size_t i = 0; i + 1 < n; ++i)
      if (spans[i].CrOnly() && !Adjacent(i)) breaks_.push_back(i);
    for (const std::size_t at : replaced) {
      if (at > 0) breaks_.push_back(at - 1);
      if (at + 1 < n) breaks_.push_back(at);
    }
    std::sort(breaks_.begin(), breaks_.end());
    breaks_.erase(std::unique(breaks_.begin(), breaks_.end()), breaks_.end());
  } else {
    auto next = replaced.begin();
    for (std::size_t i = 0; i + 1 < n; ++i) {
      while (next != replaced.end() && *next < i) ++next;
      const bool touched = next != replaced.end() && (*next == i || *next == i + 1);
      if (touched || !Adjacent(i)) breaks_.push_back(i);
    }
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
  // A CR alone, then an empty line ending in LF, read back as one CR LF: where the index holds two
  // lines where the bytes hold one, they are split after all.
  const auto& spans = index_.Spans();
  if (!removed_) {
    // No line removed: the listed file's lines are the index's, back to back in the buffer.
    std::vector<std::uint32_t> starts;
    starts.reserve(spans.size() + 1);
    LineEnds ends;
    std::uint32_t afterCr = 0;  // where the last line's CR alone ends
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const Span& span = spans[i];
      const LineEnd end = PackedEnd(i);
      if (afterCr == span.start && span.End() == span.start && end == LineEnd::Lf) return BufferLines(*listed);
      starts.push_back(span.start);
      Tally(ends, end);
      afterCr = span.CrOnly() ? span.End() + 1 : 0;
    }
    starts.push_back(static_cast<std::uint32_t>(listed->size()));
    return BufferLines(*listed, std::move(starts), ends);
  }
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
    const LineEnd end = EndOf(span);
    const std::uint32_t start = span.start - skipped;
    if (afterCr == start && span.End() == span.start && end == LineEnd::Lf) return false;
    starts.push_back(start);
    Tally(ends, end);
    afterCr = span.CrOnly() ? span.End() + 1 - skipped : 0;
    return true;
  };
  auto next = removed.begin();
  for (const Span& span : spans) {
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

namespace rs::hosts {

void HostsLines::AdoptMerged(std::span<const MergePiece> pieces, const MergeSide& ours, const BufferLines& theirs,
                             std::string_view lastEnd) {
  using namespace lines_buffer;
  // The merged bytes as WriteMerged hands them out, each piece where it comes from and where it
  // goes: the buffer's own pieces move within it, the others are copied in.
  struct Segment {
    const char* from;
    std::size_t length, to;
    bool inBuffer;
  };
  const char* const old = bytes_.get();
  const auto inBuffer = [&](const char* p) {
    return !std::less<const char*>()(p, old) && std::less<const char*>()(p, old + capacity_);
  };
  std::vector<Segment> segments;
  std::size_t size = 0;
  const auto note = [&](std::string_view bytes) {
    if (bytes.empty()) return true;
    const bool here = old && inBuffer(bytes.data());
    if (!segments.empty() && segments.back().inBuffer == here &&
        segments.back().from + segments.back().length == bytes.data())
      segments.back().length += bytes.size();
    else
      segments.push_back({bytes.data(), bytes.size(), size, here});
    size += bytes.size();
    return true;
  };
  try {
    WriteMerged(pieces, ours, theirs, note);
    note(lastEnd);
    std::size_t last = pieces.size();
    while (last > 0 && pieces[last - 1].count == 0) --last;
    // The list's lines among the pieces, taken before the index changes under them.
    std::size_t total = 0, mineCount = 0;
    for (const MergePiece& piece : pieces) {
      total += piece.count;
      if (piece.source == MergeSource::Ours) mineCount += piece.count;
    }
    std::vector<MergeLine> mine(mineCount);
    for (std::size_t p = 0, at = 0; p < last; ++p)
      if (pieces[p].source == MergeSource::Ours) {
        ours.lines(pieces[p].first, std::span(mine).subspan(at, pieces[p].count));
        at += pieces[p].count;
      }
    // In place when the bytes fit and the buffer's pieces keep their order, as in Rebuild.
    bool inPlace = old && size + kEndRoom <= capacity_;
    const char* passed = nullptr;
    for (const Segment& segment : segments) {
      if (!segment.inBuffer) continue;
      if (passed && segment.from < passed) inPlace = false;
      passed = segment.from + segment.length;
    }
    std::unique_ptr<char[]> fresh;
    const std::size_t freshCapacity = size + kEndRoom + kChunkSize;
    if (!inPlace) fresh = std::make_unique_for_overwrite<char[]>(freshCapacity);
    auto& spans = index_.Spans();
    spans.reserve(total);

    // The index: each merged line where the bytes put it. Those are the lines the bytes split
    // into, unless a line's text holds a line end, a line writes nothing, a line without an end
    // runs into the next, or a CR alone and the next line's LF read back as one CR LF.
    // The file's first lines that are the listed ones are the index's own when no line was
    // removed: their spans tell their lengths and ends without a byte read. A merged line takes
    // its span's place or one before it, so the spans still to be read are not written yet.
    const std::size_t n = spans.size();
    const std::size_t packed =
        !removed_ && theirs.like() && theirs.like()->size() == n ? std::min(theirs.sharedHead(), n) : 0;
    // Those spans stay until read, however many lines the merged file has.
    spans.resize(std::max(total, n));
    LineEnds ends;
    LongestLines longest;
    bool exact = !endsInText_;
    std::size_t at = 0, m = 0;
    bool afterCr = false;
    // One merged line, `pieceEnd` when its piece ends with it.
    const auto put = [&](std::size_t length, std::string_view end, bool pieceEnd, bool sideEnds, const MergeSide& side,
                         bool lastPiece) {
      if (end.empty()) {
        // WriteMerged gives a side's last line without an end the side's when lines follow it.
        if (pieceEnd && sideEnds) end = side.newEnd();
        else if (pieceEnd && lastPiece) end = lastEnd;
        else exact = false;
      }
      if (length == 0 && (end.empty() || (afterCr && end.front() == '\n'))) exact = false;
      const LineEnd kind = end.size() == 2   ? LineEnd::CrLf
                           : end.empty()     ? LineEnd::None
                           : end[0] == '\n' ? LineEnd::Lf
                                             : LineEnd::Cr;
      if (longest.Admits(length)) longest.Join(length, m);
      Tally(ends, kind);
      spans[m++] = {static_cast<std::uint32_t>(at),
                    static_cast<std::uint32_t>(at + length) | (kind == LineEnd::Cr ? Span::kCrOnly : 0)};
      at += length + end.size();
      afterCr = kind == LineEnd::Cr;
    };
    std::array<MergeLine, 256> batch;
    std::size_t mineAt = 0;
    for (std::size_t p = 0; p < last; ++p) {
      const MergePiece& piece = pieces[p];
      if (piece.source == MergeSource::Conflict) exact = false;
      if (piece.count == 0) continue;
      const MergeSide& side = piece.source == MergeSource::Ours ? ours : static_cast<const MergeSide&>(theirs);
      const bool sideEnds = p + 1 < last && piece.first + piece.count == side.size();
      const bool lastPiece = p + 1 == last;
      std::size_t done = 0;
      if (piece.source == MergeSource::Theirs && m <= piece.first) {
        for (const std::size_t stop = std::min(piece.count, packed > piece.first ? packed - piece.first : 0); done < stop;
             ++done) {
          const std::size_t t = piece.first + done;
          const Span span = spans[t];
          // As PackedEnd tells it, of the index as it was.
          const std::size_t next = t + 1 < n ? spans[t + 1].start : size_;
          const std::size_t length = next - span.End();
          const std::string_view end = length == 0 ? "" : span.CrOnly() ? "\r" : length == 1 ? "\n" : "\r\n";
          put(span.End() - span.start, end, done + 1 == piece.count, sideEnds, side, lastPiece);
        }
      }
      while (done < piece.count) {
        const std::size_t count = std::min(batch.size(), piece.count - done);
        std::span<const MergeLine> lines;
        if (piece.source == MergeSource::Ours) {
          lines = std::span(mine).subspan(mineAt, count);
          mineAt += count;
        } else {
          theirs.lines(piece.first + done, std::span(batch).first(count));
          lines = std::span(batch).first(count);
        }
        for (std::size_t i = 0; i < count; ++i)
          put(lines[i].text.size(), lines[i].end, done + i + 1 == piece.count, sideEnds, side, lastPiece);
        done += count;
      }
    }
    spans.resize(total);
    if (at != size || m != total) exact = false;

    char* const out = fresh ? fresh.get() : bytes_.get();
    if (!fresh) {
      for (const Segment& segment : segments)
        if (segment.inBuffer && segment.to < static_cast<std::size_t>(segment.from - old))
          std::memmove(out + segment.to, segment.from, segment.length);
      for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        if (it->inBuffer && it->to > static_cast<std::size_t>(it->from - old))
          std::memmove(out + it->to, it->from, it->length);
    }
    for (const Segment& segment : segments)
      if (fresh || !segment.inBuffer) std::memcpy(out + segment.to, segment.from, segment.length);
    if (fresh) {
      bytes_ = std::move(fresh);
      capacity_ = freshCapacity;
    }
    size_ = size;
    overlays_.clear();
    history_.Clear();
    unsaved_.clear();
    removed_ = false;
    endsInText_ = false;
    holdsFile_ = baselineKnown_ = true;
    if (exact) {
      index_.Noted(ends, longest);
      if (spans.capacity() / 2 > total + LineIndex::kGrowth) spans.shrink_to_fit();
    } else {
      index_.Build(bytes_.get(), size_);
    }
  } catch (const std::bad_alloc&) {
    Clear();
  }
}

}  // namespace rs::hosts
