// Replacing a file's whole content safely: the new bytes go to a flushed temporary file in the same
// folder, which then takes the file's place in one step, with the old file's hidden and system
// marks; the old file stays beside it as its backup (hosts/Backup.h). Whatever fails, the file
// keeps its old bytes and no temporary file stays behind; those that earlier replaces of the same
// file left when they were cut off are removed on the way.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Files.h"

namespace rs::hosts {

enum class ReplaceResult {
  Replaced,
  FolderMissing,  // the folder (or the whole path) is not there
  CannotWrite,    // the file is there but may not be written: read-only, or no rights
  InUse,          // another program held the file for longer than its holds are waited for
  Failed,         // a step of writing failed; the file keeps its old bytes
  Declined,       // the caller's check of the existing file said no
};

// Writes the new content into the open temporary file; false when a write failed.
using ContentWriter = std::function<bool(platform::File&)>;

// Asked once a file is known to be at `path`, before anything is written; false ends the replace
// with Declined and the file untouched. A missing file is simply created, without asking.
using ExistingCheck = std::function<bool()>;

// `written`, when given, gets the stat of the new file as it takes the old one's place, which a
// rename keeps: taken before, since from the replace on another copy may already append to it.
ReplaceResult ReplaceFileContents(platform::FileSystem& files, const std::string& path, const ContentWriter& write,
                                  const ExistingCheck& mayReplace = {},
                                  std::optional<platform::FileStat>* written = nullptr);

}  // namespace rs::hosts
