// The edits of the listed lines as one history, with a save point: the list is modified exactly
// when the history stands anywhere but there. The point is where the lines were read or last
// saved; taking back a change made before it leaves it behind for good, as nothing redoes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hosts/lines/LineEnds.h"
#include "hosts/lines/LineIndex.h"

namespace rs::hosts {

// A replaced line's text, beside the buffer.
struct Replacement {
  std::string text;
  LineEnd end;  // the replaced line's own end, kept for the save
};

// One change as Undo needs it: for a Replace the line's old text, for a Remove the line's place
// in the buffer, where its bytes stay, and its replacement if it had one. Never more than the old
// text and a few words.
struct Change {
  std::size_t index;
  bool removed;
  Span span;
  std::optional<Replacement> text;
};

class EditHistory {
 public:
  // Room for one more change, taken before anything changes: running out of memory leaves the
  // line as it was.
  void Reserve();
  void Push(Change change) { changes_.push_back(std::move(change)); }
  // The newest change, taken off; none when there is nothing to take back.
  std::optional<Change> Pop();
  bool Empty() const { return changes_.empty(); }
  // Nothing to take back, and the lines as read: where a load or a merged save starts.
  void Clear();
  // The lines are as the file now holds them.
  void MarkSaved() { savePoint_ = changes_.size(); }
  bool AtSavePoint() const { return savePoint_ == changes_.size(); }
  // Oldest first; their spans may be moved by a rebuild of the buffer.
  std::vector<Change>& Changes() { return changes_; }
  const std::vector<Change>& Changes() const { return changes_; }

 private:
  std::vector<Change> changes_;
  std::optional<std::size_t> savePoint_ = 0;  // none once Undo went past it
};

}  // namespace rs::hosts
