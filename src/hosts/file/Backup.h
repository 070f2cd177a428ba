// One backup of what a save replaces, `<name>.ravelstone.bak` beside the file, so a save can be
// undone by copying it back, and no more readable than the file. Renewed at each save; never a
// reason to refuse one. The name is the program's own only while it holds a plain file or nothing:
// a link, a junction or a folder there is someone else's, and is never removed, written or followed.
#pragma once

#include <string>

#include "platform/Files.h"

namespace rs::hosts {

std::string BackupName(const std::string& path);

enum class BackupResult {
  Made,
  Taken,    // the name holds what is not the program's, so there is no backup
  NotMade,  // a step failed; no backup, and no older one to pass for this one
};

enum class BackupWay {
  LinkOrCopy,  // a second name for the same bytes where the file system has links, else a copy
  Copy,        // a copy of the bytes, flushed: the file is about to be written over in place
};

// Makes the backup of the file at `path` as it is now, at `backup`. With a link, the replace that
// follows gives `path` a new file and leaves these bytes to the backup alone. No half copy stays.
BackupResult KeepBackup(platform::FileSystem& files, const std::string& path, const std::string& backup,
                        BackupWay way = BackupWay::LinkOrCopy);

}  // namespace rs::hosts
