// The hosts file's lines as the editor holds them: the file's bytes as read, in one buffer, with an
// index of where each line's text starts and ends. A replaced line lives beside the buffer, a
// deleted one leaves the index, so saving writes the untouched lines straight from the buffer and
// gives back their bytes exactly. Its parts, a file each: the store and its index (HostsLines.cpp),
// the edits and their undo (LinesEdit.cpp), the save and the rebuild after it (LinesSave.cpp), and
// the check that the file is still as read (LinesCheck.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/lines/LineEnds.h"
#include "hosts/file/ReplaceFile.h"
#include "platform/Files.h"

namespace rs::hosts {

enum class LoadResult {
  Read,        // every line of the file is here
  NotFound,    // no such file
  NotOpened,   // a missing folder, an empty path, a folder, a file that may not be read
  ReadFailed,  // a read failed on the way; nothing is kept
  TooLarge,    // the file does not fit in memory; nothing is kept
  InUse,       // another program held it for longer than its holds are waited for; nothing is kept
  NotAFile,    // a device, a pipe or a folder: not read at all
  Unicode,     // in UTF-16, which the resolver does not read; nothing is kept
};

enum class FileCheck { Unchanged, Changed, InUse };

// A file's bytes read whole, in a buffer with room after them for the line model to grow in.
struct FileBytes {
  LoadResult result = LoadResult::NotOpened;
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0, capacity = 0;
};
// Reads the file to its end. On any failure nothing is kept, and `result` says why.
FileBytes ReadWhole(platform::FileSystem& files, const std::string& path);

class HostsLines {
 public:
  // Replaces the lines by those of the file. On any failure the lines are empty.
  LoadResult Load(platform::FileSystem& files, const std::string& path);
  // The same from bytes already read whole: they become the buffer. TooLarge, and no lines, when
  // their index does not fit in memory.
  LoadResult Adopt(FileBytes read);

  // The file as listed: the bytes the lines were read from or last saved as, a view of the buffer
  // or, while it holds removed lines kept for Undo, of `scratch`. None when that is not known.
  std::optional<std::string_view> ListedBytes(std::string& scratch) const;
  // The list as a side of a merge (hosts/Merge.h): each line with its own end, the untouched ones
  // as views of the buffer, so they are known to be the file's as listed without a byte read.
  class MergeView;

  // Writes the lines to `path` through a flushed temporary file in the same folder that then
  // replaces it in one step, with the old file's hidden and system marks. Whatever fails, the
  // file at `path` keeps its bytes and no temporary file stays behind. Declined: the file is there
  // but these lines were never read from it.
  ReplaceResult Save(platform::FileSystem& files, const std::string& path, ReplaceReport* report = nullptr);

  // Whether the file at `path` still holds exactly the bytes the lines were read from or last
  // saved as. Reads it once; a file that is gone, or cannot be read to its end, has changed, unless
  // another program held it.
  FileCheck CheckFile(platform::FileSystem& files, const std::string& path) const;

  void Clear();
  std::size_t Size() const { return lines_.size(); }
  // The first bytes of the file as read, up to `n`.
  std::string_view Start(std::size_t n) const { return {bytes_.get(), std::min(n, size_)}; }
  // The line's exact text, without its line end; valid until the next change to the lines.
  std::string_view Line(std::size_t index) const;
  // Both do nothing, and say so, when no line has that index. Each change is kept for Undo.
  bool Replace(std::size_t index, std::string text);
  bool Remove(std::size_t index);

  // Where Undo put a line back: its index, and whether it came back into the lines (a Remove
  // taken back) or only got its old text again.
  struct Undone {
    std::size_t index;
    bool inserted;
  };
  // Takes back the newest change of Replace or Remove not yet taken back, since the last Load or
  // Clear: the line has its old text and end at its old place again. A save keeps the changes, so
  // they can still be taken back after it. None when there is nothing to take back.
  std::optional<Undone> Undo();
  bool CanUndo() const { return !history_.empty(); }
  // The lines are the file's, read whole (or written by the last save).
  bool FromFile() const { return holdsFile_; }
  // A change to the lines since they were read or saved (an Undo counts as one).
  bool Modified() const { return modified_; }
  // The file is no longer known to be as the lines were read: the next check says it changed.
  void ForgetFile() { baselineKnown_ = false; }

  // How many lines Longest() names at most.
  static constexpr std::size_t kLongestKept = 8;
  // The indices of the lines that were longest in bytes when the file was read, longest first;
  // a removed line leaves them, the others keep pointing at their lines. Noted while indexing, so
  // a list that must fit its widest line measures these few in place of a whole block list (in a
  // proportional font, bytes only roughly tell the width).
  std::span<const std::size_t> Longest() const { return {longest_.data(), longest_.size()}; }

  // Searches the lines where they lie: in the buffer, and among the replaced ones.
  friend std::optional<std::size_t> FindLine(const HostsLines& lines, std::string_view text, std::size_t selected,
                                             bool matchCase, bool down);

 private:
  // Where a line's text lies in the buffer: [start, End()). The end offset's top bit says the line
  // ended in CR alone, which its bytes cannot always tell: a save may have put an empty line ending
  // in LF after it. The buffer stays below 2 GiB, so the offset never needs that bit.
  struct Span {
    static constexpr std::uint32_t kCrOnly = std::uint32_t{1} << 31;
    std::uint32_t start;
    std::uint32_t endAndCr;
    std::uint32_t End() const { return endAndCr & ~kCrOnly; }
    bool CrOnly() const { return (endAndCr & kCrOnly) != 0; }
  };
  struct Replacement {
    std::string text;
    LineEnd end;  // the replaced line's own end, kept for the save
  };
  class LineSearch;  // FindLine's walk over the lines

  // One change as Undo needs it: for a Replace the line's old text, for a Remove the line's place
  // in the buffer, where its bytes stay, and its replacement if it had one. Never more than the
  // old text and a few words.
  struct Change {
    std::size_t index;
    bool removed;
    Span span;
    std::optional<Replacement> text;
  };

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
  // Makes the buffer hold what the last save wrote, so later checks compare against it, and the
  // removed lines Undo may bring back, which the checks skip.
  void TakeSavedAsRead();
  void Rebuild(char* out, std::size_t runs, const std::vector<Span*>& removed);
  void RoomForChange();
  // The removed lines Undo may bring back, in the buffer's order.
  std::vector<Span*> RemovedSpans();
  std::size_t Length(const Span& span) const;  // the line's text and its own end, in the buffer
  void Index();

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<Span> lines_;
  std::map<std::uint32_t, Replacement> overlays_;  // by the replaced line's start in the buffer
  bool removed_ = false;              // a line left the index since the buffer was read
  std::vector<Change> history_;       // oldest first
  // Ranges of the buffer that the last save did not write: removed lines kept for Undo. The file
  // is the buffer without them.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> unsaved_;
  std::string_view newEnd_ = "\r\n";  // what a line without its own end gets: the file's line end
  bool holdsFile_ = false;            // the lines are the file's, read whole
  bool modified_ = false;             // see Modified()
  bool baselineKnown_ = false;        // the buffer holds what the file held when last read or saved
  std::vector<std::size_t> longest_;  // see Longest()
};

}  // namespace rs::hosts
