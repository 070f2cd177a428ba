#include "hosts/HostsLines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "hosts/LineReader.h"
#include "hosts/ReplaceFile.h"

namespace rs::hosts {

namespace {

// Reads and small writes go in pieces of this size: big enough that the calls cost little beside
// the copying.
constexpr std::size_t kChunkSize = std::size_t{64} << 10;
// Room kept after the bytes: a last line without its end gets one there when it is saved.
constexpr std::size_t kEndRoom = 2;
// The index holds 32-bit offsets, and an allocation may not pass the largest difference of two
// pointers; a file beyond either is too large to list.
constexpr std::uint64_t kMaxBytes =
    std::min<std::uint64_t>(std::numeric_limits<std::uint32_t>::max(),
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
  newEnd_ = "\r\n";
  holdsFile_ = false;
  baselineKnown_ = false;
}

std::string_view HostsLines::Line(std::size_t index) const {
  const Span span = lines_[index];
  if (!overlays_.empty()) {
    if (const auto it = overlays_.find(span.start); it != overlays_.end()) return it->second.text;
  }
  return {bytes_.get() + span.start, span.end - span.start};
}

LineEnd HostsLines::EndOf(const Span& span) const {
  if (span.end >= size_) return LineEnd::None;
  if (bytes_[span.end] == '\n') return LineEnd::Lf;
  return span.end + 1 < size_ && bytes_[span.end + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
}

std::size_t HostsLines::EndLength(const Span& span) const { return LineEndText(EndOf(span)).size(); }

bool HostsLines::Replace(std::size_t index, std::string text) {
  if (index >= lines_.size()) return false;
  const Span span = lines_[index];
  overlays_.insert_or_assign(span.start, Replacement{std::move(text), EndOf(span)});
  return true;
}

bool HostsLines::Remove(std::size_t index) {
  if (index >= lines_.size()) return false;
  overlays_.erase(lines_[index].start);
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
  removed_ = true;
  return true;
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
  for (const char* p = begin; p < end;) {
    const char* const stop = FindLineEnd(p, end);
    lines_.push_back({static_cast<std::uint32_t>(p - begin), static_cast<std::uint32_t>(stop - begin)});
    p = AfterEnd(stop, end);
    const std::size_t length = static_cast<std::size_t>(p - stop);
    if (length == 2) ++ends.crlf;
    else if (length == 1) ++(*stop == '\n' ? ends.lf : ends.cr);
  }
  newEnd_ = EntryLineEnd(ends);
}

LoadResult HostsLines::Load(platform::FileSystem& files, const std::string& path) {
  Clear();
  auto opened = files.openRead(path);
  if (!opened.file) return opened.error == platform::FileError::NotFound ? LoadResult::NotFound : LoadResult::NotOpened;
  try {
    // The size is only a hint: the file may still grow or shrink, so the reading goes on to the end.
    const auto hint = opened.file->size().value_or(0);
    if (hint > kMaxBytes) throw TooLargeFile{};
    capacity_ = static_cast<std::size_t>(hint) + kEndRoom + 4096;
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
        return LoadResult::ReadFailed;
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

bool HostsLines::WriteTo(platform::File& file) const {
  // Small pieces (replaced lines, short runs between deleted ones) gather here; a long run of
  // untouched lines goes from the buffer to the file in one write.
  std::string stage;
  stage.reserve(std::min(size_ + kEndRoom, kChunkSize));
  const auto drain = [&] {
    const bool ok = stage.empty() || file.write(stage.data(), stage.size());
    stage.clear();
    return ok;
  };
  const auto put = [&](const char* data, std::size_t size) {
    if (stage.size() + size > kChunkSize && !drain()) return false;
    if (size >= kChunkSize) return file.write(data, size);
    stage.append(data, size);
    return true;
  };
  const char* const bytes = bytes_.get();
  std::size_t runStart = 0, runEnd = 0;  // untouched lines that follow each other in the buffer
  const auto putRun = [&] {
    const bool ok = runEnd == runStart || put(bytes + runStart, runEnd - runStart);
    runStart = runEnd = 0;
    return ok;
  };
  auto replaced = overlays_.begin();
  for (const Span& span : lines_) {
    while (replaced != overlays_.end() && replaced->first < span.start) ++replaced;
    if (replaced != overlays_.end() && replaced->first == span.start) {
      const auto& line = replaced->second;
      const auto end = line.end == LineEnd::None ? newEnd_ : LineEndText(line.end);
      if (!putRun() || !put(line.text.data(), line.text.size()) || !put(end.data(), end.size())) return false;
      continue;
    }
    const std::size_t after = span.end + EndLength(span);
    if (runEnd != span.start || runEnd == runStart) {
      if (!putRun()) return false;
      runStart = span.start;
    }
    runEnd = after;
    if (EndOf(span) == LineEnd::None && (!putRun() || !put(newEnd_.data(), newEnd_.size()))) return false;
  }
  return putRun() && drain();
}

void HostsLines::TakeSavedAsRead() {
  const auto lastWithoutEnd = [this] { return !lines_.empty() && EndOf(lines_.back()) == LineEnd::None; };
  if (overlays_.empty() && !removed_) {
    // What was written is the buffer, give or take the end a last line got: it has room for that.
    if (lastWithoutEnd()) {
      std::memcpy(bytes_.get() + size_, newEnd_.data(), newEnd_.size());
      size_ += newEnd_.size();
    }
    baselineKnown_ = true;
    return;
  }
  // Rebuilt as written, in a buffer of its own; the old one goes once the lines have moved over.
  std::uint64_t total = 0;
  auto replaced = overlays_.begin();
  for (const Span& span : lines_) {
    while (replaced != overlays_.end() && replaced->first < span.start) ++replaced;
    const bool isReplaced = replaced != overlays_.end() && replaced->first == span.start;
    const LineEnd end = isReplaced ? replaced->second.end : EndOf(span);
    total += (isReplaced ? replaced->second.text.size() : span.end - span.start) +
             (end == LineEnd::None ? newEnd_ : LineEndText(end)).size();
  }
  std::unique_ptr<char[]> fresh;
  try {
    if (total > kMaxBytes) throw std::bad_alloc();
    fresh = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(total) + kEndRoom);
  } catch (const std::bad_alloc&) {
    // The file was saved; only the later check cannot tell it from a change, so it will ask.
    baselineKnown_ = false;
    return;
  }
  char* out = fresh.get();
  replaced = overlays_.begin();
  for (Span& span : lines_) {
    while (replaced != overlays_.end() && replaced->first < span.start) ++replaced;
    const bool isReplaced = replaced != overlays_.end() && replaced->first == span.start;
    const std::string_view text =
        isReplaced ? std::string_view(replaced->second.text) : std::string_view(bytes_.get() + span.start, span.end - span.start);
    const LineEnd lineEnd = isReplaced ? replaced->second.end : EndOf(span);
    const std::string_view end = lineEnd == LineEnd::None ? newEnd_ : LineEndText(lineEnd);
    const auto start = static_cast<std::uint32_t>(out - fresh.get());
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    span = {start, static_cast<std::uint32_t>(out - fresh.get())};
    std::memcpy(out, end.data(), end.size());
    out += end.size();
  }
  bytes_ = std::move(fresh);
  size_ = static_cast<std::size_t>(total);
  capacity_ = size_ + kEndRoom;
  overlays_.clear();
  removed_ = false;
  baselineKnown_ = true;
}

SaveResult HostsLines::Save(platform::FileSystem& files, const std::string& path) {
  const auto result = ReplaceFileContents(
      files, path, [this](platform::File& file) { return WriteTo(file); }, [this] { return holdsFile_; });
  switch (result) {
    case ReplaceResult::Replaced:
      holdsFile_ = true;
      TakeSavedAsRead();
      return SaveResult::Saved;
    case ReplaceResult::FolderMissing: return SaveResult::FolderMissing;
    case ReplaceResult::CannotWrite: return SaveResult::CannotWrite;
    case ReplaceResult::Declined: return SaveResult::NotRead;
    case ReplaceResult::Failed: break;
  }
  return SaveResult::Failed;
}

FileCheck HostsLines::CheckFile(platform::FileSystem& files, const std::string& path) const {
  if (!baselineKnown_) return FileCheck::Changed;
  auto opened = files.openRead(path);
  if (!opened.file) return FileCheck::Changed;
  try {
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
    std::size_t at = 0;
    for (;;) {
      const auto got = opened.file->read(chunk.get(), kChunkSize);
      if (!got) return FileCheck::Changed;
      if (*got == 0) break;
      if (*got > size_ - at || std::memcmp(chunk.get(), bytes_.get() + at, *got) != 0) return FileCheck::Changed;
      at += *got;
    }
    return at == size_ ? FileCheck::Unchanged : FileCheck::Changed;
  } catch (const std::bad_alloc&) {
    return FileCheck::Changed;
  }
}

}  // namespace rs::hosts
