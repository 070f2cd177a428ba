#include "hosts/HostsLines.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "hosts/ReplaceFile.h"

namespace rs::hosts {

namespace {

// Big enough that the calls cost little beside the copying, small enough that even a file of a few
// thousand lines needs little memory beyond its lines.
constexpr std::size_t kChunkSize = std::size_t{64} << 10;
constexpr std::size_t kSmallestChunk = 4096;

struct Chunk {
  std::unique_ptr<char[]> bytes;
  std::size_t size;
  std::string_view view() const { return {bytes.get(), size}; }
};

// Reads to the end of the file; nothing when a read fails.
std::optional<std::vector<Chunk>> ReadChunks(platform::File& file) {
  const auto size = file.size();  // only a hint: the file may still grow or shrink
  const std::size_t want =
      size ? static_cast<std::size_t>(std::clamp<std::uint64_t>(*size + 1, kSmallestChunk, kChunkSize)) : kChunkSize;
  std::vector<Chunk> chunks;
  for (;;) {
    auto bytes = std::make_unique_for_overwrite<char[]>(want);
    const auto got = file.read(bytes.get(), want);
    if (!got) return std::nullopt;
    if (*got == 0) return chunks;
    chunks.push_back({std::move(bytes), *got});
  }
}

}  // namespace

void HostsLines::Clear() {
  // Swapping with empty vectors gives their memory back, which clear() (or "= {}") would keep.
  std::vector<std::string>().swap(items_);
  std::vector<LineEnd>().swap(ends_);
  newEnd_ = "\r\n";
  holdsFile_ = false;
}

bool HostsLines::Replace(std::size_t index, std::string text) {
  if (index >= items_.size()) return false;
  items_[index] = std::move(text);
  return true;
}

bool HostsLines::Remove(std::size_t index) {
  if (index >= items_.size()) return false;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

LoadResult HostsLines::Load(platform::FileSystem& files, const std::string& path) {
  Clear();
  auto opened = files.openRead(path);
  if (!opened.file) return opened.error == platform::FileError::NotFound ? LoadResult::NotFound : LoadResult::NotOpened;
  try {
    auto chunks = ReadChunks(*opened.file);
    opened.file.reset();
    if (!chunks) return LoadResult::ReadFailed;

    // Counting first lets the vectors take their exact size at once; growing them by doubling
    // would cost more memory than the file itself.
    LineSplitter counter;
    const auto count = [](std::string_view, LineEnd) {};
    for (const auto& chunk : *chunks) counter.Feed(chunk.view(), count);
    counter.Finish(count);
    items_.reserve(static_cast<std::size_t>(counter.Lines()));
    ends_.reserve(static_cast<std::size_t>(counter.Lines()));

    LineSplitter splitter;
    const auto keep = [&](std::string_view text, LineEnd end) {
      items_.emplace_back(text);
      ends_.push_back(end);
    };
    for (auto& chunk : *chunks) {
      splitter.Feed(chunk.view(), keep);
      chunk.bytes.reset();  // the bytes now live in the lines
    }
    splitter.Finish(keep);
    newEnd_ = EntryLineEnd(splitter.Ends());
    holdsFile_ = true;
    return LoadResult::Read;
  } catch (...) {
    Clear();
    throw;
  }
}

bool HostsLines::WriteTo(platform::File& file) const {
  std::size_t total = 0;
  for (const auto& item : items_) total += item.size() + 2;
  std::string buffer;
  buffer.reserve(std::min(total, kChunkSize));
  const auto drain = [&] {
    const bool ok = buffer.empty() || file.write(buffer.data(), buffer.size());
    buffer.clear();
    return ok;
  };
  const auto put = [&](std::string_view bytes) {
    if (buffer.size() + bytes.size() > buffer.capacity() && !drain()) return false;
    if (bytes.size() > buffer.capacity()) return file.write(bytes.data(), bytes.size());
    buffer.append(bytes);
    return true;
  };
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto end = ends_[i] == LineEnd::None ? newEnd_ : LineEndText(ends_[i]);
    if (!put(items_[i]) || !put(end)) return false;
  }
  return drain();
}

SaveResult HostsLines::Save(platform::FileSystem& files, const std::string& path) {
  const auto result = ReplaceFileContents(
      files, path, [this](platform::File& file) { return WriteTo(file); }, [this] { return holdsFile_; });
  switch (result) {
    case ReplaceResult::Replaced: holdsFile_ = true; return SaveResult::Saved;
    case ReplaceResult::FolderMissing: return SaveResult::FolderMissing;
    case ReplaceResult::CannotWrite: return SaveResult::CannotWrite;
    case ReplaceResult::Declined: return SaveResult::NotRead;
    case ReplaceResult::Failed: break;
  }
  return SaveResult::Failed;
}

}  // namespace rs::hosts
