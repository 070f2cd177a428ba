// Three-way merge by lines, for a Save that finds the file changed since it was listed: the file as
// listed (base), the list (ours) and the file as it is now (theirs). A stretch changed on one side
// only takes that side's lines; where both sides changed lines that touch, the caller asks which
// side's version to keep. Nothing here copies a line: the result names ranges of the sides, so a
// block list is written back in a few long runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/lines/LineEnds.h"

namespace rs::hosts {

// One line: its text and its own end ("\r\n", "\n", "\r", or "" for a last line without one).
struct MergeLine {
  std::string_view text;
  std::string_view end;
};

struct LineRange {
  std::size_t first = 0;
  std::size_t count = 0;
  bool operator==(const LineRange&) const = default;
};

// Takes the merged bytes in order; false stops the writing.
using MergeSink = std::function<bool(std::string_view)>;

// A side of the merge: lines by index. The views stay valid for as long as the merge result is
// used. A side over a buffer says where its lines lie back to back: two sides whose lines are views
// of the same bytes (the list's untouched lines and the file as listed) are then the same there
// without a byte read, and such stretches are written in one piece.
class MergeSide {
 public:
  virtual ~MergeSide() = default;
  virtual std::size_t size() const = 0;
  virtual MergeLine line(std::size_t index) const = 0;
  // The lines around `index` that lie back to back in memory, each line's text right after the
  // previous line's end, and that split again at their ends give exactly these lines. Count 0
  // when the side cannot tell.
  virtual LineRange run(std::size_t index) const { return {index, 0}; }
  // Lines [first, first + out.size()) into out.
  virtual void lines(std::size_t first, std::span<MergeLine> out) const;
  // Lines [first, first + count) with their own ends, a run or a line's text and its end at a time.
  virtual bool write(std::size_t first, std::size_t count, const MergeSink& sink) const;
  // The end a last line without one gets when merged lines follow it.
  virtual std::string_view newEnd() const { return "\r\n"; }
};

// The lines of a byte buffer, which it does not own, split where the file's lines end: at CR LF,
// LF, or CR alone. The last line has no end when the bytes do not end in one. Buffers of 4 GiB or
// more throw std::length_error.
class BufferLines final : public MergeSide {
 public:
  explicit BufferLines(std::string_view bytes);
  // The same lines, found faster when the bytes mostly equal those of `like` (the file as it is
  // now against the file as listed): only what lies between their common head and tail is split,
  // and a merge against `like` takes the lines there as the same without comparing them again.
  // `like` must outlive this.
  BufferLines(std::string_view bytes, const BufferLines& like);
  // The lines of bytes an index already made says: `starts` holds where each line starts, then
  // the end of the bytes, and `ends` how the lines end. Nothing is split again.
  BufferLines(std::string_view bytes, std::vector<std::uint32_t> starts, const LineEnds& ends)
      : bytes_(bytes), starts_(std::move(starts)), ends_(ends) {}
  // The file as it is now, read against `like` (made by one of the constructors above): its first
  // `headLines` lines are those of `like`, and `rest` holds its bytes after them. Those lines are
  // views of the bytes of `like`, which must outlive this; the rest is as the second constructor
  // finds it. Bytes() is not for these lines.
  BufferLines(const BufferLines& like, std::size_t headLines, std::string_view rest);

  // How many first lines of these bytes are lines of other bytes as well, when the two share
  // their first `head` bytes and the others have `otherSize` in all.
  std::size_t HeadLines(std::size_t head, std::size_t otherSize) const;
  // Where line `index` starts in the bytes (or, for size(), where they end).
  std::size_t LineStart(std::size_t index) const { return starts_[index]; }

  std::size_t size() const override { return head_ + starts_.size() - 1; }
  MergeLine line(std::size_t index) const override;
  LineRange run(std::size_t index) const override {
    if (head_ == 0) return {0, size()};
    return index < head_ ? LineRange{0, head_} : LineRange{head_, size() - head_};
  }
  void lines(std::size_t first, std::span<MergeLine> out) const override;
  bool write(std::size_t first, std::size_t count, const MergeSink& sink) const override;
  // The file's line end, as a line Add appends would take it.
  std::string_view newEnd() const override;

  // For the second constructor: the lines it was indexed against, and how many of its first and
  // last lines are byte for byte those of `like`.
  const BufferLines* like() const { return like_; }
  std::string_view Bytes() const { return bytes_; }
  std::size_t sharedHead() const { return sharedHead_; }
  std::size_t sharedTail() const { return sharedTail_; }

 private:
  // Notes where the lines of bytes [from, to) start; `to` is where a line starts, or the end.
  void Split(std::size_t from, std::size_t to);
  LineEnds EndsOf(std::size_t first, std::size_t last) const;
  // For the file as it is now, `size` bytes of which [at_, size) lie in bytes_ and all before in
  // like: its lines from like's line `k` on, the shared tail found anew. Split between.
  void IndexAgainst(const BufferLines& like, std::size_t k, std::size_t size);

  std::string_view bytes_;
  // Where each line from head_ on starts, then the end of the bytes; offsets in the file, of
  // which bytes_ holds those from at_ on.
  std::vector<std::uint32_t> starts_;
  LineEnds ends_;
  const BufferLines* like_ = nullptr;
  std::size_t sharedHead_ = 0, sharedTail_ = 0;
  std::size_t head_ = 0;  // lines that are like's own
  std::size_t at_ = 0;
};

// The sides' lines as the merged file has them, in order.
enum class MergeSource : std::uint8_t { Ours, Theirs, Conflict };
struct MergePiece {
  MergeSource source;
  std::size_t first;  // the side's first line, or the conflict's index
  std::size_t count;  // lines; 0 for a conflict
  bool operator==(const MergePiece&) const = default;
};

// Lines both sides changed, where they touch. The box that asks about it names its first line that
// the two versions do not share: its number in the list and its text on each side, absent when that
// side's version ends before it (the side removed it).
struct MergeConflict {
  std::size_t line;  // 1-based, in the list
  std::optional<std::string_view> ours;
  std::optional<std::string_view> theirs;
  LineRange base, oursLines, theirsLines;
  // Lines one side appended after the file's last line there, which either answer keeps.
  std::size_t appended = 0;
};

// Where the lines of one version went in another, as a diff found them: a line outside the changed
// stretches moves with the lines put in or removed before it; one inside them is gone.
class LineMoves {
 public:
  // Base lines [b0, b1) became the side's lines [s0, s1).
  struct Hunk {
    std::size_t b0, b1, s0, s1;
  };
  LineMoves() = default;
  explicit LineMoves(std::vector<Hunk> hunks) : hunks_(std::move(hunks)) {}
  // The base line's place on the side, and the side's line's place in the base.
  std::optional<std::size_t> Forward(std::size_t base) const;
  std::optional<std::size_t> Back(std::size_t side) const;

 private:
  std::vector<Hunk> hunks_;  // in order, apart
};

struct Merged {
  std::vector<MergePiece> pieces;  // final when there are no conflicts
  std::vector<MergeConflict> conflicts;
  LineMoves ours, theirs;  // each side's changes to the base
  // Changes both sides made alike: the list's lines from `ours` on are the file's from `theirs` on.
  struct Alike {
    std::size_t ours, theirs, count;
  };
  std::vector<Alike> alike;
};

// How much diffing a stretch between the common head and tail may cost. Past either bound that
// stretch counts as changed whole on that side.
struct MergeLimits {
  std::size_t maxEdits = 2000;       // lines added and removed, which bounds the memory the diff keeps
  std::size_t maxWork = 50'000'000;  // line comparisons
};

// Each side's changes to the base are found first: lines the same from the start and from the end
// are matched in one pass, and only what lies between is diffed. Then:
// - a stretch changed (lines replaced, removed or put in) on one side only takes that side's lines;
// - both sides' changes touch when they share a base line, or when both put lines in at the same
//   place; changes to different lines never touch, even right next to each other; touching changes,
//   and the changes that touch them in turn, make one region, asked about unless both sides'
//   versions of it are the same;
// - lines one side put in right before or after the other side's changed lines do not touch them:
//   they stay on their side of them, so an append survives an edit of the last line;
// - lines all sides share come from theirs, the file as it is now.
// - where one side changed only line ends (another program turned LF into CR LF), each line the
//   other side changed is as that side has it and every other line as the first side has it, without
//   a question.
// Lines are the same when their texts are and their ends are, or one of them is a last line without
// an end (another program that appends gives the old last line its end first).
Merged Merge(const MergeSide& base, const MergeSide& ours, const MergeSide& theirs,
             const MergeLimits& limits = {});

// The moves from `from` to `to`, by the merge's diff and within its limits.
LineMoves Moves(const MergeSide& from, const MergeSide& to, const MergeLimits& limits = {});

// Where the list's line `oursIndex` is in the merged lines `pieces` (resolved from `merged`): in a
// piece of the list's, or, where the list left it as it was, where the file has it; none when it
// is not there as the list had it.
std::optional<std::size_t> MergedPlace(const Merged& merged, std::span<const MergePiece> pieces,
                                       std::size_t oursIndex);

// The answer to the box: the list's version of every conflict (Yes) or the file's (No).
enum class MergeTake { Ours, Theirs };
std::vector<MergePiece> Resolve(const Merged& merged, MergeTake take);

// Writes resolved pieces through `sink`, each line byte for byte as its side has it. A side's last
// line without an end that the other side's lines follow gets that side's newEnd(), so the two do
// not run into one line; the merged file's own last line is left as it is.
bool WriteMerged(std::span<const MergePiece> pieces, const MergeSide& ours, const MergeSide& theirs,
                 const MergeSink& sink);
std::string MergedText(std::span<const MergePiece> pieces, const MergeSide& ours, const MergeSide& theirs);

}  // namespace rs::hosts
