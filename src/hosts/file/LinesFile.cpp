#include "hosts/file/LinesFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "hosts/lines/LineSplit.h"
#include "hosts/lines/LinesBuffer.h"

namespace rs::hosts {

using namespace lines_buffer;

namespace {
struct TooLargeFile {};
}  // namespace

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
      char* const at = read.bytes.get() + read.size;
      const auto got = opened.file->read(at, std::min(kChunkSize, read.capacity - read.size - kEndRoom));
      if (!got) {
        read = {};
        read.result = opened.file->lastError() == platform::FileError::SharingViolation ? LoadResult::InUse
                                                                                          : LoadResult::ReadFailed;
        return read;
      }
      if (*got == 0) break;
      // Counted while the chunk is in the cache, so the index takes its size at once without a
      // pass of its own over the whole buffer. A CR LF that two chunks share counts twice: the
      // count is at least the lines, never below.
      read.lines += CountLines(at, at + *got);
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

LoadResult LoadLines(HostsLines& lines, platform::FileSystem& files, const std::string& path) {
  lines.Clear();
  FileBytes read = ReadWhole(files, path);
  if (read.result != LoadResult::Read) return read.result;
  return lines.Adopt(std::move(read));
}

FileCheck CheckLines(const HostsLines& lines, platform::FileSystem& files, const std::string& path) {
  if (!lines.BufferKnown()) return FileCheck::Changed;
  auto opened = files.openRead(path);
  const auto held = [&](platform::FileError error) {
    return error == platform::FileError::SharingViolation ? FileCheck::InUse : FileCheck::Changed;
  };
  if (!opened.file) return held(opened.error);
  const std::string_view buffer = lines.Buffer();
  const auto unsavedRanges = lines.Unsaved();
  try {
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
    // The file is the buffer without the ranges the save left out.
    std::size_t at = 0;
    auto unsaved = unsavedRanges.begin();
    const auto skipUnsaved = [&] {
      for (; unsaved != unsavedRanges.end() && unsaved->first == at; ++unsaved) at = unsaved->second;
    };
    for (;;) {
      const auto got = opened.file->read(chunk.get(), kChunkSize);
      if (!got) return held(opened.file->lastError());
      if (*got == 0) break;
      for (std::size_t done = 0; done < *got;) {
        skipUnsaved();
        const std::size_t upTo = unsaved != unsavedRanges.end() ? unsaved->first : buffer.size();
        const std::size_t piece = std::min(*got - done, upTo - at);
        if (piece == 0 || std::memcmp(chunk.get() + done, buffer.data() + at, piece) != 0) return FileCheck::Changed;
        at += piece;
        done += piece;
      }
    }
    skipUnsaved();
    return at == buffer.size() ? FileCheck::Unchanged : FileCheck::Changed;
  } catch (const std::bad_alloc&) {
    return FileCheck::Changed;
  }
}

StagedWriter::StagedWriter(platform::File& file) : file_(file) { stage_.reserve(kChunkSize); }

bool StagedWriter::Put(std::string_view bytes) {
  if (stage_.size() + bytes.size() > kChunkSize && !Drain()) return false;
  if (bytes.size() >= kChunkSize) return file_.write(bytes.data(), bytes.size());
  stage_.append(bytes);
  return true;
}

bool StagedWriter::Drain() {
  const bool ok = stage_.empty() || file_.write(stage_.data(), stage_.size());
  stage_.clear();
  return ok;
}

ReplaceResult SaveLines(HostsLines& lines, platform::FileSystem& files, const std::string& path,
                        ReplaceReport* report, const LastLook& last) {
  const auto result = ReplaceFileContents(
      files, path,
      [&](platform::File& file) {
        StagedWriter out(file);
        return lines.Write([&](std::string_view bytes) { return out.Put(bytes); }) && out.Drain();
      },
      [&] { return lines.FromFile(); }, report, last);
  if (result == ReplaceResult::Replaced) lines.Saved();
  return result;
}

}  // namespace rs::hosts
