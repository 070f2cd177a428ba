#include "hosts/HostsLines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

#include "hosts/ByteSearch.h"

namespace rs::hosts {

namespace {

// Reads and small writes go in pieces of this size: big enough that the calls cost little beside
// the copying.
constexpr std::size_t kChunkSize = std::size_t{64} << 10;
// Room kept after the bytes: a last line without its end gets one there when it is saved.
constexpr std::size_t kEndRoom = 2;
// The index holds 31-bit offsets (the top bit marks a CR-only end), and an allocation may not
// pass the largest difference of two pointers; a file beyond either is too large to list. A 32-bit
// program never gets a buffer that large anyway.
constexpr std::uint64_t kMaxBytes =
    std::min<std::uint64_t>(std::uint64_t{1} << 31,
                            static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) -
    2 * kChunkSize;

struct TooLargeFile {};

// Where the line end that `stop` points at (or the end of the bytes) ends.
inline const char* AfterEnd(const char* stop, const char* end) {
  if (stop == end) return end;
  return stop[0] == '\r' && stop + 1 < end && stop[1] == '\n' ? stop + 2 : stop + 1;
}

}  // namespace

void HostsLines::Clear() {
  bytes_.reset();
  size_ = capacity_ = 0;
  // Swapping with an empty vector gives its memory back, which clear() would keep.
  std::vector<Span>().swap(lines_);
  overlays_.clear();
  removed_ = false;
  std::vector<Change>().swap(history_);
  unsaved_.clear();
  newEnd_ = "\r\n";
  holdsFile_ = false;
  baselineKnown_ = false;
  longest_.clear();
}

std::string_view HostsLines::Line(std::size_t index) const {
  const Span span = lines_[index];
  if (!overlays_.empty()) {
    if (const auto it = overlays_.find(span.start); it != overlays_.end()) return it->second.text;
  }
  return {bytes_.get() + span.start, span.End() - span.start};
}

LineEnd HostsLines::EndOf(const Span& span) const {
  if (span.CrOnly()) return LineEnd::Cr;
  if (span.End() >= size_) return LineEnd::None;
  return bytes_[span.End()] == '\n' ? LineEnd::Lf : LineEnd::CrLf;
}

std::string_view HostsLines::EndText(LineEnd end) const { return end == LineEnd::None ? newEnd_ : LineEndText(end); }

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

std::size_t HostsLines::Length(const Span& span) const {
  return span.End() - span.start + LineEndText(EndOf(span)).size();
}

std::vector<HostsLines::Span*> HostsLines::RemovedSpans() {
  std::vector<Span*> spans;
  for (auto& change : history_)
    if (change.removed) spans.push_back(&change.span);
  std::sort(spans.begin(), spans.end(), [](const Span* a, const Span* b) { return a->start < b->start; });
  return spans;
}

void HostsLines::Index() {
  const char* const begin = bytes_.get();
  const char* const end = begin + size_;
  // Counting first lets the index take its exact size at once; growing it by doubling would
  // cost up to twice the memory it needs.
  std::size_t count = 0;
  for (const char* p = begin; p < end; ++count) p = AfterEnd(FindLineEnd(p, end), end);
  lines_.reserve(count);
  LineEnds ends;
  // The longest lines so far, longest first. A line must reach `admit` to join them, so most lines
  // cost one comparison; until all places are taken, any line with a byte joins.
  struct Long {
    std::size_t bytes, index;
  };
  std::array<Long, kLongestKept> longest{};
  std::size_t kept = 0;
  std::size_t admit = 1;
  for (const char* p = begin; p < end;) {
    const char* const stop = FindLineEnd(p, end);
    const auto start = static_cast<std::uint32_t>(p - begin);
    if (const auto bytes = static_cast<std::size_t>(stop - p); bytes >= admit) {
      std::size_t at = std::min(kept, kLongestKept - 1);
      for (; at > 0 && longest[at - 1].bytes < bytes; --at) longest[at] = longest[at - 1];
      longest[at] = {bytes, lines_.size()};
      if (kept < kLongestKept) ++kept;
      if (kept == kLongestKept) admit = longest[kLongestKept - 1].bytes + 1;
    }
    p = AfterEnd(stop, end);
    const std::size_t length = static_cast<std::size_t>(p - stop);
    const bool crOnly = length == 1 && *stop == '\r';
    if (length == 2) ++ends.crlf;
    else if (length == 1) ++(crOnly ? ends.cr : ends.lf);
    lines_.push_back({start, static_cast<std::uint32_t>(stop - begin) | (crOnly ? Span::kCrOnly : 0)});
  }
  newEnd_ = EntryLineEnd(ends);
  longest_.clear();
  for (std::size_t i = 0; i < kept; ++i) longest_.push_back(longest[i].index);
}

LoadResult HostsLines::Load(platform::FileSystem& files, const std::string& path) {
  Clear();
  auto opened = files.openRead(path);
  if (!opened.file) {
    if (opened.error == platform::FileError::SharingViolation) return LoadResult::InUse;
    return opened.error == platform::FileError::NotFound ? LoadResult::NotFound : LoadResult::NotOpened;
  }
  try {
    // The size is only a hint: the file may still grow or shrink, so the reading goes on to the end.
    const auto hint = opened.file->size().value_or(0);
    if (hint > kMaxBytes) throw TooLargeFile{};
    // Beyond the end's room, some for the lines to grow by edits, so the save after them can
    // rebuild the buffer where it is.
    capacity_ = static_cast<std::size_t>(hint) + kEndRoom + kChunkSize;
    bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
    for (;;) {
      if (capacity_ - size_ <= kEndRoom) {
        const std::uint64_t grown = std::uint64_t{capacity_} + std::max<std::uint64_t>(capacity_ / 2, kChunkSize);
        if (grown > kMaxBytes + kEndRoom) throw TooLargeFile{};
        auto bigger = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(grown));
        std::memcpy(bigger.get(), bytes_.get(), size_);
        bytes_ = std::move(bigger);
        capacity_ = static_cast<std::size_t>(grown);
      }
      const auto got = opened.file->read(bytes_.get() + size_, std::min(kChunkSize, capacity_ - size_ - kEndRoom));
      if (!got) {
        Clear();
        return opened.file->lastError() == platform::FileError::SharingViolation ? LoadResult::InUse
                                                                                   : LoadResult::ReadFailed;
      }
      if (*got == 0) break;
      size_ += *got;
    }
    opened.file.reset();
    Index();
  } catch (const TooLargeFile&) {
    Clear();
    return LoadResult::TooLarge;
  } catch (const std::bad_alloc&) {
    Clear();
    return LoadResult::TooLarge;
  } catch (...) {
    Clear();
    throw;
  }
  holdsFile_ = baselineKnown_ = true;
  return LoadResult::Read;
}

template <class Self, class OnLine>
bool HostsLines::Walk(Self& self, OnLine&& onLine) {
  auto replaced = self.overlays_.begin();
  for (auto& span : self.lines_) {
    while (replaced != self.overlays_.end() && replaced->first < span.start) ++replaced;
    const bool isReplaced = replaced != self.overlays_.end() && replaced->first == span.start;
    const Written line = isReplaced ? Written{replaced->second.text, replaced->second.end, true}
                                    : Written{std::string_view(self.bytes_.get() + span.start, span.End() - span.start),
                                              self.EndOf(span), false};
    if (!onLine(span, line)) return false;
  }
  return true;
}

bool HostsLines::WriteTo(platform::File& file) const {
  if (overlays_.empty() && !removed_) {
    // Nothing changed: the buffer is the file, and a last line without its end gets the file's.
    const bool endless = !lines_.empty() && EndOf(lines_.back()) == LineEnd::None;
    return (size_ == 0 || file.write(bytes_.get(), size_)) && (!endless || file.write(newEnd_.data(), newEnd_.size()));
  }
  // Small pieces (replaced lines, short runs between deleted ones) gather here; a long run of
  // untouched lines goes from the buffer to the file in one write.
  std::string stage;
  stage.reserve(std::min(size_ + kEndRoom, kChunkSize));
  const auto drain = [&] {
    const bool ok = stage.empty() || file.write(stage.data(), stage.size());
    stage.clear();
    return ok;
  };
  const auto put = [&](std::string_view bytes) {
    if (stage.size() + bytes.size() > kChunkSize && !drain()) return false;
    if (bytes.size() >= kChunkSize) return file.write(bytes.data(), bytes.size());
    stage.append(bytes);
    return true;
  };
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
    return line.end != LineEnd::None || (putRun() && put(newEnd_));
  }) && putRun() && drain();
}

void HostsLines::TakeSavedAsRead() {
  if (overlays_.empty() && !removed_) {
    // What was written is the buffer, give or take the end a last line got: it has room for that.
    if (!lines_.empty() && EndOf(lines_.back()) == LineEnd::None) {
      std::memcpy(bytes_.get() + size_, newEnd_.data(), newEnd_.size());
      size_ += newEnd_.size();
      if (newEnd_ == "\r") lines_.back().endAndCr |= Span::kCrOnly;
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
  if (endAt) std::memcpy(out + *endAt, newEnd_.data(), newEnd_.size());
  size_ = at;
  overlays_.clear();
  unsaved_ = std::move(unsaved);
  removed_ = !unsaved_.empty();
  baselineKnown_ = true;
}

ReplaceResult HostsLines::Save(platform::FileSystem& files, const std::string& path) {
  const auto result = ReplaceFileContents(
      files, path, [this](platform::File& file) { return WriteTo(file); }, [this] { return holdsFile_; });
  if (result == ReplaceResult::Replaced) {
    holdsFile_ = true;
    TakeSavedAsRead();
  }
  return result;
}

FileCheck HostsLines::CheckFile(platform::FileSystem& files, const std::string& path) const {
  if (!baselineKnown_) return FileCheck::Changed;
  auto opened = files.openRead(path);
  const auto held = [&](platform::FileError error) {
    return error == platform::FileError::SharingViolation ? FileCheck::InUse : FileCheck::Changed;
  };
  if (!opened.file) return held(opened.error);
  try {
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
    // The file is the buffer without the ranges the save left out.
    std::size_t at = 0;
    auto unsaved = unsaved_.begin();
    const auto skipUnsaved = [&] {
      for (; unsaved != unsaved_.end() && unsaved->first == at; ++unsaved) at = unsaved->second;
    };
    for (;;) {
      const auto got = opened.file->read(chunk.get(), kChunkSize);
      if (!got) return held(opened.file->lastError());
      if (*got == 0) break;
      for (std::size_t done = 0; done < *got;) {
        skipUnsaved();
        const std::size_t upTo = unsaved != unsaved_.end() ? unsaved->first : size_;
        const std::size_t piece = std::min(*got - done, upTo - at);
        if (piece == 0 || std::memcmp(chunk.get() + done, bytes_.get() + at, piece) != 0) return FileCheck::Changed;
        at += piece;
        done += piece;
      }
    }
    skipUnsaved();
    return at == size_ ? FileCheck::Unchanged : FileCheck::Changed;
  } catch (const std::bad_alloc&) {
    return FileCheck::Changed;
  }
}

}  // namespace rs::hosts
