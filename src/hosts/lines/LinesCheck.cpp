/*
 * Compares the file on disk with the line store's buffer one chunk at a time, so the whole file is
 * never held twice; whatever keeps it from finishing counts as changed, or as in use on a sharing
 * violation.
 */
#include "hosts/lines/HostsLines.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "hosts/lines/LinesBuffer.h"

namespace rs::hosts {

using namespace lines_buffer;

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
    // Ranges may touch, hence the loop. With 100 bytes and {40, 50} left out, file bytes 40 to 89
    // are compared with buffer bytes 50 to 99.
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
        // An empty piece means the file goes on past the buffer's end; without this test the loop
        // would never advance.
        if (piece == 0 || std::memcmp(chunk.get() + done, bytes_.get() + at, piece) != 0) return FileCheck::Changed;
        at += piece;
        done += piece;
      }
    }
    // A range left out at the buffer's very end is passed only here, as no file byte follows it.
    skipUnsaved();
    return at == size_ ? FileCheck::Unchanged : FileCheck::Changed;
  } catch (const std::bad_alloc&) {
    return FileCheck::Changed;
  }
}

}  // namespace rs::hosts
