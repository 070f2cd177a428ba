// The hosts file's lines as the editor holds them: the file's bytes as read, in one buffer, with an
// index of where each line's text starts and ends. A replaced line lives beside the buffer, a
// deleted one leaves the index, so saving writes the untouched lines straight from the buffer and
// gives back their bytes exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
  TooLarge,    // the file does not fit in memory; nothing is kept
  InUse,       // another program held it for longer than its holds are waited for; nothing is kept
};

enum class SaveResult {
  Saved,
  FolderMissing,  // the folder (or the whole path) is not there
  CannotWrite,    // the file is there but may not be written: read-only, or no rights
  InUse,          // another program held the file for longer than its holds are waited for
  NotRead,        // the file is there but these lines were never read from it
  Failed,         // a step of writing failed; the file keeps its old bytes
};

enum class FileCheck { Unchanged, Changed, InUse };

class HostsLines {
 public:
  // Replaces the lines by those of the file. On any failure the lines are empty.
  LoadResult Load(platform::FileSystem& files, const std::string& path);

  // Writes the lines to `path` through a flushed temporary file in the same folder that then
  // replaces it in one step, with the old file's hidden and system marks. Whatever fails, the
  // file at `path` keeps its bytes and no temporary file stays behind.
  SaveResult Save(platform::FileSystem& files, const std::string& path);

  // Whether the file at `path` still holds exactly the bytes the lines were read from or last
  // saved as. Reads it once; a file that is gone, or cannot be read to its end, has changed, unless
  // another program held it.
  FileCheck CheckFile(platform::FileSystem& files, const std::string& path) const;

  void Clear();
  std::size_t Size() const { return lines_.size(); }
  // The line's exact text, without its line end; valid until the next change to the lines.
  std::string_view Line(std::size_t index) const;
  // Both do nothing, and say so, when no line has that index.
  bool Replace(std::size_t index, std::string text);
  bool Remove(std::size_t index);
  // The lines are the file's, read whole (or written by the last save).
  bool FromFile() const { return holdsFile_; }

  // For searching the lines where they lie. Each line's text is at [start, end) of Bytes(), unless
  // it was replaced: then Replacements() holds its new text under its start.
  struct Span {
    std::uint32_t start, end;
  };
  struct Replacement {
    std::string text;
    LineEnd end;  // the replaced line's own end, kept for the save
  };
  // The file's bytes as read or last saved, deleted and replaced lines' included.
  std::string_view Bytes() const { return {bytes_.get(), size_}; }
  const std::vector<Span>& Spans() const { return lines_; }
  const std::map<std::uint32_t, Replacement>& Replacements() const { return overlays_; }

 private:
  // A line as the save writes it: its text and its own end (None for a last line without one,
  // which the save gives the file's line end).
  struct Written {
    std::string_view text;  // in the buffer, unless replaced
    LineEnd end;
    bool replaced;
  };
  // Calls onLine(span, line) for each line in order, while it returns true.
  template <class Self, class OnLine>
  static bool Walk(Self& self, OnLine&& onLine);

  LineEnd EndOf(const Span& span) const;
  std::string_view EndText(LineEnd end) const;
  bool WriteTo(platform::File& file) const;
  // Makes the buffer hold what the last save wrote, so later checks compare against it.
  void TakeSavedAsRead();
  void Rebuild(char* out, std::size_t total, std::size_t runs, std::size_t loneCrs);
  void Index();

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<Span> lines_;
  std::map<std::uint32_t, Replacement> overlays_;  // by the replaced line's start in the buffer
  // Starts of lines that end in CR alone though an LF follows it, as a save can leave them: a
  // line ending in CR, then an empty one ending in LF. Sorted.
  std::vector<std::uint32_t> loneCrs_;
  bool removed_ = false;              // a line left the index since the buffer was read
  std::string_view newEnd_ = "\r\n";  // what a line without its own end gets: the file's line end
  bool holdsFile_ = false;            // the lines are the file's, read whole
  bool baselineKnown_ = false;        // the buffer holds what the file held when last read or saved
};

}  // namespace rs::hosts
