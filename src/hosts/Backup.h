// One backup of what a save replaces, `<name>.ravelstone.bak` beside the file, so a save can be
// undone by copying it back. Renewed at each save; never a reason to refuse one.
#pragma once

#include <string>

#include "platform/Files.h"

namespace rs::hosts {

std::string BackupName(const std::string& path);

// Makes the backup of the file at `path` as it is now: a second name for the same bytes where the
// file system has links (the replace that follows gives `path` a new file and leaves these bytes
// to the backup alone), a copy where it has not. False when none could be made; no half copy stays.
bool KeepBackup(platform::FileSystem& files, const std::string& path);

}  // namespace rs::hosts
