#include "hosts/file/Backup.h"

#include <cstdint>
#include <memory>

namespace rs::hosts {

using platform::FileError;
namespace attr = platform::attr;

std::string BackupName(const std::string& path) { return path + ".ravelstone.bak"; }

namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;

// The bytes of `from` into `to`, flushed: a new file, or over the plain file there (`fresh` false).
// A new one is made with createNew, so a name that only seems free (a link to nowhere, under
// Wine) is refused rather than written through.
BackupResult CopyInto(platform::FileSystem& files, const std::string& from, const std::string& to, bool fresh) {
  auto created = fresh ? files.createNew(to) : files.openWrite(to);
  if (!created.file) return created.error == FileError::Exists ? BackupResult::Taken : BackupResult::NotMade;
  // Before a byte is in it: a new file gets its folder's access, which may let everyone read what
  // only the hosts file's owner could. Where access cannot be limited, there is no backup.
  const FileError limited = files.limitAccess(from, to);
  const bool limits = limited == FileError::None || limited == FileError::Other;
  bool ok = false;
  if (auto source = limits ? files.openRead(from) : platform::Opened{}; source.file) {
    const auto buffer = std::make_unique<char[]>(kCopyChunk);
    for (std::uint64_t copied = 0;;) {
      const auto got = source.file->read(buffer.get(), kCopyChunk);
      if (!got || (*got > 0 && !created.file->write(buffer.get(), *got))) break;
      copied += *got;
      if (*got == 0) {
        ok = (fresh || created.file->truncate(copied)) && created.file->flush();
        break;
      }
    }
  }
  ok = created.file->close() && ok;
  created.file.reset();
  if (ok) return BackupResult::Made;
  files.remove(to);  // our own half copy
  return BackupResult::NotMade;
}

}  // namespace

BackupResult KeepBackup(platform::FileSystem& files, const std::string& path, const std::string& backup,
                        BackupWay way) {
  // A name that cannot be looked at may hold a link, so it is not touched; it gets a second look.
  for (int look = 0; look < 2; ++look) {
    FileError why = FileError::None;
    if (const auto there = files.stat(backup, &why)) {
      if (!there->PlainFile()) return BackupResult::Taken;
      // An older backup is the program's own: a read-only mark on it is no reason to keep it.
      if (there->attributes & attr::kReadOnly) files.setAttributes(backup, there->attributes & ~attr::kReadOnly);
      // One that cannot be removed is written over: an older backup would pass for this save's.
      if (files.remove(backup) != FileError::None) return CopyInto(files, path, backup, false);
    } else if (why != FileError::NotFound && why != FileError::PathNotFound) {
      continue;
    }
    if (way == BackupWay::LinkOrCopy) {
      const FileError linked = files.link(path, backup);
      if (linked == FileError::None) return BackupResult::Made;
      if (linked == FileError::Exists) return BackupResult::Taken;
    }
    return CopyInto(files, path, backup, true);
  }
  return BackupResult::NotMade;
}

}  // namespace rs::hosts
