// The line store's file I/O, the document's only way to the file's bytes: the load, the check that
// the file is still as listed, and the save with its backup and replace, after which the store
// holds what was written.
#pragma once

#include <string>

#include "hosts/file/ReplaceFile.h"
#include "hosts/lines/HostsLines.h"
#include "platform/Files.h"

namespace rs::hosts {

enum class FileCheck { Unchanged, Changed, InUse };

// Reads the file to its end. On any failure nothing is kept, and
// `result` says why.
FileBytes ReadWhole(platform::FileSystem& files, const std::string& path);

// The file as it is now, read against the file as listed: in chunks compared with it, so the
// bytes the two share from the start are read but not kept. A Save that merges reads the file so.
struct FileAgainst {
  LoadResult result = LoadResult::NotOpened;
  bool same = false;          // the file holds exactly the listed bytes
  std::size_t headLines = 0;  // its first lines are those of the file as listed
  std::size_t size = 0;       // its bytes in all
  FileBytes rest;             // its bytes after those lines
};
FileAgainst ReadAgainst(platform::FileSystem& files, const std::string& path, const BufferLines& listed);

// Replaces the lines by those of the file. On any failure the lines are empty.
LoadResult LoadLines(HostsLines& lines, platform::FileSystem& files, const std::string& path);

// Whether the file at `path` still holds exactly the bytes the lines were read from or last
// saved as. Reads it once; a file that is gone, or cannot be read to its end, has changed, unless
// another program held it.
FileCheck CheckLines(const HostsLines& lines, platform::FileSystem& files, const std::string& path);

// Writes the lines to `path` through a flushed temporary file in the same folder that then
// replaces it in one step, with the old file's hidden and system marks (hosts/file/ReplaceFile.h).
// Whatever fails, the file at `path` keeps its bytes and no temporary file stays behind. Declined:
// the file is there but these lines were never read from it. Replaced: the lines are as saved.
// `last` as ReplaceFileContents takes it.
ReplaceResult SaveLines(HostsLines& lines, platform::FileSystem& files, const std::string& path,
                        ReplaceReport* report = nullptr, const LastLook& last = {});

// A writer that gathers small pieces into writes of a useful size and passes long ones straight on.
class StagedWriter {
 public:
  explicit StagedWriter(platform::File& file);
  bool Put(std::string_view bytes);
  bool Drain();

 private:
  platform::File& file_;
  std::string stage_;
};

}  // namespace rs::hosts
