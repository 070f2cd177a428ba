#include "hosts/lines/HostsLines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "hosts/lines/ByteSearch.h"
#include "hosts/lines/LinesBuffer.h"

namespace rs::hosts {

using namespace lines_buffer;

namespace {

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
  modified_ = false;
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

std::size_t HostsLines::Length(const Span& span) const {
  return span.End() - span.start + LineEndText(EndOf(span)).size();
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

FileBytes ReadWhole(platform::FileSystem& files, const std::string& path) {
  FileBytes read;
  auto opened = files.openRead(path);
  if (!opened.file) {
    if (opened.error == platform::FileError::SharingViolation) read.result = LoadResult::InUse;
    else read.result = opened.error == platform::FileError::NotFound ? LoadResult::NotFound : LoadResult::NotOpened;
    return read;
  }
  try {
    // The size is only a hint: the file may still grow or shrink, so the reading goes on to the end.
    const auto hint = opened.file->size().value_or(0);
    if (hint > kMaxBytes) throw TooLargeFile{};
    // Beyond the end's room, some for the lines to grow by edits, so the save after them can
    // rebuild the buffer where it is.
    read.capacity = static_cast<std::size_t>(hint) + kEndRoom + kChunkSize;
    read.bytes = std::make_unique_for_overwrite<char[]>(read.capacity);
    for (;;) {
      if (read.capacity - read.size <= kEndRoom) {
        const std::uint64_t grown =
            std::uint64_t{read.capacity} + std::max<std::uint64_t>(read.capacity / 2, kChunkSize);
        if (grown > kMaxBytes + kEndRoom) throw TooLargeFile{};
        auto bigger = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(grown));
        std::memcpy(bigger.get(), read.bytes.get(), read.size);
        read.bytes = std::move(bigger);
        read.capacity = static_cast<std::size_t>(grown);
      }
      const auto got =
          opened.file->read(read.bytes.get() + read.size, std::min(kChunkSize, read.capacity - read.size - kEndRoom));
      if (!got) {
        read = {};
        read.result = opened.file->lastError() == platform::FileError::SharingViolation ? LoadResult::InUse
                                                                                          : LoadResult::ReadFailed;
        return read;
      }
      if (*got == 0) break;
      read.size += *got;
    }
  } catch (const TooLargeFile&) {
    read = {};
    read.result = LoadResult::TooLarge;
    return read;
  } catch (const std::bad_alloc&) {
    read = {};
    read.result = LoadResult::TooLarge;
    return read;
  }
  read.result = LoadResult::Read;
  return read;
}

LoadResult HostsLines::Load(platform::FileSystem& files, const std::string& path) {
  Clear();
  FileBytes read = ReadWhole(files, path);
  if (read.result != LoadResult::Read) return read.result;
  return Adopt(std::move(read));
}

LoadResult HostsLines::Adopt(FileBytes read) {
  Clear();
  bytes_ = std::move(read.bytes);
  size_ = read.size;
  capacity_ = read.capacity;
  try {
    Index();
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

std::optional<std::string_view> HostsLines::ListedBytes(std::string& scratch) const {
  if (!holdsFile_ || !baselineKnown_) return std::nullopt;
  if (unsaved_.empty()) return std::string_view(bytes_.get(), size_);
  // The removed lines Undo may bring back lie in the buffer, but not in the file.
  scratch.clear();
  std::size_t at = 0;
  for (const auto& [from, to] : unsaved_) {
    scratch.append(bytes_.get() + at, from - at);
    at = to;
  }
  scratch.append(bytes_.get() + at, size_ - at);
  return std::string_view(scratch);
}

}  // namespace rs::hosts
