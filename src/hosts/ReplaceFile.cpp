#include "hosts/ReplaceFile.h"

#include <memory>

#include "hosts/Backup.h"

namespace rs::hosts {

using platform::FileError;
namespace attr = platform::attr;

namespace {

constexpr int kTempNames = 100;

std::string TempName(const std::string& path, int n) {
  return path + ".ravelstone-" + std::to_string(n) + ".tmp";
}

// Temporary files that earlier saves of this file left when they were cut off. One that another
// copy of the program is writing is held open, so its removal fails and it stays, as it must.
void RemoveLeftovers(platform::FileSystem& files, const std::string& path) {
  for (int n = 1; n <= kTempNames; ++n) {
    const std::string name = TempName(path, n);
    if (files.attributes(name)) files.remove(name);
  }
}

ReplaceResult Refused(FileError error) {
  switch (error) {
    case FileError::AccessDenied: return ReplaceResult::CannotWrite;
    case FileError::SharingViolation: return ReplaceResult::InUse;
    default: return ReplaceResult::Failed;
  }
}

// The temporary file of a replace: removed again unless it took the file's place.
struct PendingTemp {
  explicit PendingTemp(platform::FileSystem& files) : files(files) {}
  PendingTemp(const PendingTemp&) = delete;
  PendingTemp& operator=(const PendingTemp&) = delete;
  ~PendingTemp() {
    file.reset();  // closed first: an open file cannot be removed on Windows
    if (!path.empty()) files.remove(path);
  }

  platform::FileSystem& files;
  std::unique_ptr<platform::File> file;
  std::string path;
};

}  // namespace

ReplaceResult ReplaceFileContents(platform::FileSystem& files, const std::string& path, const ContentWriter& write,
                                  const ExistingCheck& mayReplace, std::optional<platform::FileStat>* written) {
  std::uint32_t keptAttributes = 0;
  bool existed = false;
  {
    auto probe = files.openRead(path);
    if (!probe.file) {
      if (probe.error == FileError::PathNotFound) return ReplaceResult::FolderMissing;
      if (probe.error != FileError::NotFound) return Refused(probe.error);
    } else {
      if (!probe.file->close()) return ReplaceResult::Failed;
      if (mayReplace && !mayReplace()) return ReplaceResult::Declined;
      // Opening for appending writes nothing, and tells a file we may not change before any work.
      auto writer = files.openAppend(path);
      if (!writer.file) return Refused(writer.error);
      if (!writer.file->close()) return ReplaceResult::Failed;
      const auto attributes = files.attributes(path);
      if (!attributes) return ReplaceResult::Failed;
      keptAttributes = *attributes & (attr::kHidden | attr::kSystem | attr::kArchive);
      existed = true;
    }
  }

  // Before a name is chosen, so the names of saves that never finished are free again.
  RemoveLeftovers(files, path);
  PendingTemp temp(files);
  for (int n = 1;; ++n) {
    std::string name = TempName(path, n);
    auto created = files.createNew(name);
    if (created.file) {
      temp.file = std::move(created.file);
      temp.path = std::move(name);
      break;
    }
    // Another name is worth a try only when this one is taken.
    if (n == kTempNames || !files.attributes(name)) return Refused(created.error);
  }
  if (!write(*temp.file) || !temp.file->flush()) return ReplaceResult::Failed;
  const bool closed = temp.file->close();
  temp.file.reset();
  if (!closed) return ReplaceResult::Failed;
  // Marked before the move, so the file is never there without its marks.
  if ((keptAttributes & (attr::kHidden | attr::kSystem)) &&
      files.setAttributes(temp.path, keptAttributes) != FileError::None)
    return ReplaceResult::Failed;
  if (written) *written = files.stat(temp.path);
  // Last, so that every failure before it leaves the old backup as it was; one that cannot be
  // made costs the user the way back, not the save.
  if (existed) KeepBackup(files, path);
  if (const auto replaced = files.replace(temp.path, path); replaced != FileError::None) return Refused(replaced);
  temp.path.clear();
  return ReplaceResult::Replaced;
}

}  // namespace rs::hosts
