// The hosts file's lines as the editor holds them: the file's bytes as read, in one buffer, with an
// index of where each line's text starts and ends (hosts/lines/LineIndex.h). A replaced line lives
// beside the buffer, a deleted one leaves the index, so saving writes the untouched lines straight
// from the buffer and gives back their bytes exactly. Every change is a step of one history with a
// save point (hosts/lines/EditHistory.h). The store opens no file: the document's I/O reads the
// bytes it adopts and writes what it hands out (hosts/file/LinesFile.h). Its parts, a file each: the
// store (HostsLines.cpp), the edits and their undo (LinesEdit.cpp), the writing and the rebuild of
// the buffer as written (LinesSave.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/lines/EditHistory.h"
#include "hosts/lines/LineEnds.h"
#include "hosts/lines/LineIndex.h"
#include "hosts/lines/Merge.h"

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

// A file's bytes read whole, in a buffer with room after them for the line model to grow in.
struct FileBytes {
  LoadResult result = LoadResult::NotOpened;
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0, capacity = 0;
};

// Where a line was changed, and how: what the list on screen must do to show it.
enum class LineChangeKind { Text, Removed, Inserted };
struct LineChange {
  std::size_t index;
  LineChangeKind kind;
  bool operator==(const LineChange&) const = default;
};

// Takes bytes in order; false stops the writing.
using ByteSink = std::function<bool(std::string_view)>;

class HostsLines {
 public:
  // The bytes become the buffer, and the lines are theirs: the file's, with nothing to undo.
  // TooLarge, and no lines, when their index does not fit in memory.
  LoadResult Adopt(FileBytes read);

  // The file as listed: the bytes the lines were read from or last saved as, a view of the buffer
  // or, while it holds removed lines kept for Undo, of `scratch`. None when that is not known.
  std::optional<std::string_view> ListedBytes(std::string& scratch) const;
  // The list as a side of a merge (hosts/lines/Merge.h): each line with its own end, the untouched
  // ones as views of the buffer, so they are known to be the file's as listed without a byte read.
  class MergeView;
  // The file as listed as the base of a merge, its lines taken from the index in place of
  // splitting the listed bytes again (hosts/lines/LinesMerge.h). None when that is not known.
  std::optional<BufferLines> ListedLines(std::string& scratch) const;

  // The merged file a Save wrote (hosts/lines/Merge.h): its pieces of `ours`, a MergeView of
  // these lines, and of `theirs`, the file as it was, then `lastEnd` when its last line had none.
  // The lines become that file's, with nothing to undo, as Adopt would make them of its bytes; the
  // buffer is rebuilt where it is when the file fits, and the index is the pieces' lines.
  void AdoptMerged(std::span<const MergePiece> pieces, const MergeSide& ours, const BufferLines& theirs,
                   std::string_view lastEnd);

  // The lines as a save writes them, in order, in long runs straight from the buffer where they
  // are untouched; a last line without its end gets the file's.
  bool Write(const ByteSink& put) const;
  // What Write wrote is now the file: the buffer is made to hold it, so later checks compare
  // against it, with the removed lines Undo may bring back kept between the others; the history's
  // save point moves here. Memory only; the file was written by the caller.
  void Saved();
  // The file's bytes as the lines were read or last saved: the buffer without the ranges
  // Unsaved() names, while BufferKnown().
  std::string_view Buffer() const { return {bytes_.get(), size_}; }
  bool BufferKnown() const { return baselineKnown_; }
  // Ranges of the buffer that the last save did not write: removed lines kept for Undo.
  std::span<const std::pair<std::uint32_t, std::uint32_t>> Unsaved() const { return unsaved_; }

  void Clear();
  std::size_t Size() const { return index_.Size(); }
  // The first bytes of the file as read, up to `n`.
  std::string_view Start(std::size_t n) const { return {bytes_.get(), std::min(n, size_)}; }
  // The line's exact text, without its line end; valid until the next change to the lines.
  std::string_view Line(std::size_t index) const;
  // Each does nothing, and says so, when no line has that index. Each change is a step of the
  // history, for Undo.
  std::optional<LineChange> Replace(std::size_t index, std::string text);
  std::optional<LineChange> Remove(std::size_t index);
  // Takes back the newest change of Replace or Remove not yet taken back, since the lines were
  // adopted: the line has its old text and end at its old place again (Inserted, when a Remove is
  // taken back). A save keeps the changes, so they can still be taken back after it. None when
  // there is nothing to take back.
  std::optional<LineChange> Undo();
  bool CanUndo() const { return !history_.Empty(); }
  // The lines are the file's, read whole (or written by the last save).
  bool FromFile() const { return holdsFile_; }
  // The history stands elsewhere than where the lines were read or last saved.
  bool Modified() const { return !history_.AtSavePoint(); }
  // The file is no longer known to be as the lines were read: the next check says it changed.
  void ForgetFile() { baselineKnown_ = false; }

  static constexpr std::size_t kLongestKept = LineIndex::kLongestKept;
  std::span<const std::size_t> Longest() const { return index_.Longest(); }

  // Searches the lines where they lie: in the buffer, and among the replaced ones.
  friend std::optional<std::size_t> FindLine(const HostsLines& lines, std::string_view text, std::size_t selected,
                                             bool matchCase, bool down);

 private:
  class LineSearch;  // FindLine's walk over the lines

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

  LineEnd EndOf(const Span& span) const { return LineIndex::EndOf(span, bytes_.get(), size_); }
  // The same without a byte read, from where the next line starts: only while no line was removed
  // since the buffer was laid out, which leaves the lines back to back in it.
  LineEnd PackedEnd(std::size_t index) const {
    const Span& span = index_[index];
    const std::size_t next = index + 1 < index_.Size() ? index_[index + 1].start : size_;
    const std::size_t length = next - span.End();
    return length == 0 ? LineEnd::None : span.CrOnly() ? LineEnd::Cr : length == 1 ? LineEnd::Lf : LineEnd::CrLf;
  }
  std::string_view EndText(LineEnd end) const { return end == LineEnd::None ? index_.NewEnd() : LineEndText(end); }
  void Rebuild(char* out, std::size_t runs, const std::vector<Span*>& removed);
  // The removed lines Undo may bring back, in the buffer's order.
  std::vector<Span*> RemovedSpans();
  std::size_t Length(const Span& span) const;  // the line's text and its own end, in the buffer

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  LineIndex index_;
  std::map<std::uint32_t, Replacement> overlays_;  // by the replaced line's start in the buffer
  // A line left the index since the buffer was read or laid out anew: while none did, the lines
  // lie back to back in it.
  bool removed_ = false;
  EditHistory history_;
  // Ranges of the buffer that the last save did not write: removed lines kept for Undo. The file
  // is the buffer without them.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> unsaved_;
  // Some line's text may hold a CR or an LF (a replaced one did), so the lines need not be those
  // the bytes split into.
  bool endsInText_ = false;
  bool holdsFile_ = false;      // the lines are the file's, read whole
  bool baselineKnown_ = false;  // the buffer holds what the file held when last read or saved
};

}  // namespace rs::hosts
