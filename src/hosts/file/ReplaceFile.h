// Replacing a file's whole content safely: the new bytes go to a flushed temporary file beside the
// file, which then takes the file's place in one step, with the old file's access list (and owner,
// where the system allows) and its hidden and system marks; the old file stays beside it as its backup (hosts/Backup.h). Whatever fails, the file
// keeps its old bytes and no temporary file stays behind; those that earlier replaces of the same
// file left when they were cut off are removed on the way.
//
// The file is the one its path leads to: through a link, the link's target is replaced and the
// link stays. A device, a pipe or a folder is refused before anything is opened. Where a new file
// could not be the old one in every way, the new bytes are written over the old ones in place
// instead, after a flushed copy of them is kept as the backup: a file with more than one name, a
// name that is a mount point, a folder that refuses new files, or a new file whose security would
// not read back as the old one's. That way is not atomic: a write cut off there leaves part of the
// new bytes (CutOff), and the backup holds the old ones.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "hosts/file/Backup.h"
#include "platform/Files.h"

namespace rs::hosts {

enum class ReplaceResult {
  Replaced,
  FolderMissing,  // the folder (or the whole path) is not there
  CannotWrite,    // the file is there but may not be written: read-only, or no rights
  InUse,          // another program held the file for longer than its holds are waited for
  Failed,         // a step of writing failed; the file keeps its old bytes
  Declined,       // the caller's check of the existing file said no
  NotAFile,       // a device, a pipe or a folder: nothing on disk to write
  CutOff,         // writing in place failed part way: the file holds part of the new bytes
  Changed,        // the caller's last look before the replace found the file changed; it is untouched
};

// What a replace did beside its result.
struct ReplaceReport {
  std::string target;  // the file written: the one the path leads to
  std::string backup;  // where the old bytes are kept; empty when no backup was made
  BackupResult backupResult = BackupResult::NotMade;
  bool inPlace = false;
  // The stat of the file as written, as it takes the old one's place (a rename keeps it): taken
  // before, since from the replace on another copy may already append to it.
  std::optional<platform::FileStat> written;
};

// Writes the new content into the open file; false when a write failed.
using ContentWriter = std::function<bool(platform::File&)>;

// Asked once a file is known to be at `path`, before anything is written; false ends the replace
// with Declined and the file untouched. A missing file is simply created, without asking.
using ExistingCheck = std::function<bool()>;

// `written`, when given, gets the stat of the new file as it takes the old one's place, which a
// rename keeps: taken before, since from the replace on another copy may already append to it.
// What another program writes while the new bytes take the file's place must not be lost.
struct LastLook {
  // Asked right before the new bytes take the file's place (or, in place, once the file is open
  // for writing, which keeps other writers out): false ends the replace with Changed and the file
  // untouched, so what another program wrote since the new bytes were made is not lost.
  ExistingCheck stillAsRead;
  // How many of the old file's bytes the new ones stand for, when known. Where the backup is a
  // second name of the old file, what reached the old file past them, between the last look and
  // the replace, is appended to the new file right after it, once.
  std::optional<std::uint64_t> accounted;
  // Asked when `stillAsRead` says no: whether the file is the same one, only longer, its first
  // `accounted` bytes still those the new ones were made from. Then the replace goes on, and the
  // bytes past them end in the new file after its own: carried through the backup, or, in place,
  // written after the new bytes while the file is held.
  ExistingCheck onlyGrew;
};

ReplaceResult ReplaceFileContents(platform::FileSystem& files, const std::string& path, const ContentWriter& write,
                                  const ExistingCheck& mayReplace = {}, ReplaceReport* report = nullptr,
                                  const LastLook& last = {});

}  // namespace rs::hosts
