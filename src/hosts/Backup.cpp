#include "hosts/Backup.h"

namespace rs::hosts {

using platform::FileError;

std::string BackupName(const std::string& path) { return path + ".ravelstone.bak"; }

bool KeepBackup(platform::FileSystem& files, const std::string& path) {
  const std::string backup = BackupName(path);
  // A link needs the name free; an older backup that cannot be removed is copied over instead.
  const bool free = !files.attributes(backup) || files.remove(backup) == FileError::None;
  if (free && files.link(path, backup) == FileError::None) return true;
  if (files.copy(path, backup) == FileError::None) return true;
  // Neither an older backup, which would pass for this save's, nor half a copy may stay.
  files.remove(backup);
  return false;
}

}  // namespace rs::hosts
