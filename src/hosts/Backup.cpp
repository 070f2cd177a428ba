#include "hosts/Backup.h"

namespace rs::hosts {

using platform::FileError;

std::string BackupName(const std::string& path) { return path + ".ravelstone.bak"; }

bool KeepBackup(platform::FileSystem& files, const std::string& path) {
  const std::string backup = BackupName(path);
  // A link needs the name free; an older backup that stays would pass for this save's.
  if (files.attributes(backup) && files.remove(backup) != FileError::None) return false;
  if (files.link(path, backup) == FileError::None) return true;
  if (files.copy(path, backup) == FileError::None) return true;
  files.remove(backup);
  return false;
}

}  // namespace rs::hosts
