// The hosts file's lines as the editor holds them: each line's exact text, shown in the list, and
// the line end it had in the file, so that saving unchanged lines gives back the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/HostsText.h"
#include "platform/Files.h"

namespace rs::hosts {

enum class LoadResult {
  Read,        // every line of the file is here
  NotFound,    // no such file
  NotOpened,   // a missing folder, an empty path, a folder, a file that may not be read
  ReadFailed,  // a read failed on the way; nothing is kept
};

enum class SaveResult {
  Saved,
  FolderMissing,  // the folder (or the whole path) is not there
  CannotWrite,    // the file is there but may not be written: read-only, held, or no rights
  NotRead,        // the file is there but these lines were never read from it
  Failed,         // a step of writing failed; the file keeps its old bytes
};

class HostsLines {
 public:
  // Replaces the lines by those of the file. On any failure the lines are empty.
  LoadResult Load(platform::FileSystem& files, const std::string& path);

  // Writes the lines to `path` through a flushed temporary file in the same folder that then
  // replaces it in one step, with the old file's hidden and system marks. Whatever fails, the
  // file at `path` keeps its bytes and no temporary file stays behind.
  SaveResult Save(platform::FileSystem& files, const std::string& path);

  void Clear();
  const std::vector<std::string>& Items() const { return items_; }
  std::string_view Line(std::size_t index) const { return items_[index]; }
  std::size_t Size() const { return items_.size(); }
  // Both do nothing, and say so, when no line has that index.
  bool Replace(std::size_t index, std::string text);
  bool Remove(std::size_t index);

 private:
  bool WriteTo(platform::File& file) const;

  std::vector<std::string> items_;
  std::vector<LineEnd> ends_;  // one per item; None only for a last line that had none
  std::string_view newEnd_ = "\r\n";  // what a line without its own end gets: the file's line end
  bool holdsFile_ = false;            // the lines are the file's, read whole
};

}  // namespace rs::hosts
