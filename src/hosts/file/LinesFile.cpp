#include "hosts/file/LinesFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "hosts/lines/LinesBuffer.h"

namespace rs::hosts {

using namespace lines_buffer;

namespace {

struct TooLargeFile {};

// Why a read of a file failed.
LoadResult ReadFailure(platform::FileError error) {
  return error == platform::FileError::SharingViolation ? LoadResult::InUse : LoadResult::ReadFailed;
}

LoadResult OpenFailure(platform::FileError error) {
  if (error == platform::FileError::SharingViolation) return LoadResult::InUse;
  return error == platform::FileError::NotFound ? LoadResult::NotFound : LoadResult::NotOpened;
}

// Reads the file on to its end into `read`, growing it as it must. Throws TooLargeFile or
// std::bad_alloc; a failed read leaves `read` empty.
void ReadOn(platform::File& file, FileBytes& read) {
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
    const auto got = file.read(at, std::min(kChunkSize, read.capacity - read.size - kEndRoom));
    if (!got) {
      read = {};
      read.result = ReadFailure(file.lastError());
      return;
    }
    if (*got == 0) break;
    read.size += *got;
  }
  read.result = LoadResult::Read;
}

// A buffer for `size` bytes with room after them: beyond the end's room, some for the lines to
// grow by edits, so the save after them can rebuild the buffer where it is.
FileBytes Room(std::uint64_t size) {
  if (size > kMaxBytes) throw TooLargeFile{};
  FileBytes bytes;
  bytes.capacity = static_cast<std::size_t>(size) + kEndRoom + kChunkSize;
  bytes.bytes = std::make_unique_for_overwrite<char[]>(bytes.capacity);
  return bytes;
}

}  // namespace

FileBytes ReadWhole(platform::FileSystem& files, const std::string& path) {
  FileBytes read;
  auto opened = files.openRead(path);
  if (!opened.file) {
    read.result = OpenFailure(opened.error);
    return read;
  }
  try {
    // The size is only a hint: the file may still grow or shrink, so the reading goes on to the end.
    read = Room(opened.file->size().value_or(0));
    ReadOn(*opened.file, read);
  } catch (const TooLargeFile&) {
    read = {};
    read.result = LoadResult::TooLarge;
  } catch (const std::bad_alloc&) {
    read = {};
    read.result = LoadResult::TooLarge;
  }
  return read;
}

FileAgainst ReadAgainst(platform::FileSystem& files, const std::string& path, const BufferLines& listed) {
  FileAgainst now;
  auto opened = files.openRead(path);
  if (!opened.file) {
    now.result = OpenFailure(opened.error);
    return now;
  }
  const std::string_view old = listed.Bytes();
  try {
    const std::uint64_t hint = opened.file->size().value_or(0);
    if (hint > kMaxBytes) throw TooLargeFile{};
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
    std::size_t at = 0;  // bytes read, all the listed ones
    // Where the file parts from the listed bytes, and the bytes of the chunk read past that.
    std::size_t parted = 0;
    std::string_view past;
    for (;;) {
      const auto got = opened.file->read(chunk.get(), kChunkSize);
      if (!got) {
        now.result = ReadFailure(opened.file->lastError());
        return now;
      }
      const std::size_t listedLeft = old.size() - at;
      if (*got == 0) {
        if (at == old.size()) {
          now.same = true;
          now.result = LoadResult::Read;
          now.size = at;
          return now;
        }
        parted = at;  // the file is the listed bytes cut short
        break;
      }
      const std::size_t n = std::min(*got, listedLeft);
      if (n == *got && std::memcmp(chunk.get(), old.data() + at, n) == 0) {
        at += n;
        continue;
      }
      std::size_t same = 0;
      while (same < n && chunk[same] == old[at + same]) ++same;
      parted = at + same;
      past = {chunk.get() + same, *got - same};
      break;
    }
    // The lines before the one they part in are the listed ones; the rest starts at that line.
    now.headLines = listed.HeadLines(parted, parted + past.size());
    const std::size_t from = listed.LineStart(now.headLines);
    const std::size_t kept = parted - from + past.size();
    now.rest = Room(std::max<std::uint64_t>(hint, parted + past.size()) - from);
    std::memcpy(now.rest.bytes.get(), old.data() + from, parted - from);
    if (!past.empty()) std::memcpy(now.rest.bytes.get() + (parted - from), past.data(), past.size());
    now.rest.size = kept;
    if (!past.empty()) {
      ReadOn(*opened.file, now.rest);
      if (now.rest.result != LoadResult::Read) {
        now.result = now.rest.result;
        now.rest = {};
        return now;
      }
    }
    now.rest.result = LoadResult::Read;
    now.size = from + now.rest.size;
    now.result = LoadResult::Read;
  } catch (const TooLargeFile&) {
    now = {};
    now.result = LoadResult::TooLarge;
  } catch (const std::bad_alloc&) {
    now = {};
    now.result = LoadResult::TooLarge;
  }
  return now;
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
