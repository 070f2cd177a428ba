// The editor's list as the list's side of a merge: the line store's lines, the untouched ones as
// views of the buffer the file was read into, so the merge knows them for the file's as listed
// without comparing them.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "hosts/lines/HostsLines.h"
#include "hosts/lines/Merge.h"

namespace rs::hosts {

class HostsLines::MergeView final : public MergeSide {
 public:
  // The lines must not change while the view is used.
  explicit MergeView(const HostsLines& lines);

  std::size_t size() const override { return lines_.index_.Size(); }
  MergeLine line(std::size_t index) const override;
  void lines(std::size_t first, std::span<MergeLine> out) const override;
  LineRange run(std::size_t index) const override;
  std::string_view newEnd() const override { return lines_.index_.NewEnd(); }

 private:
  bool Untouched(std::size_t index) const;
  // The line at `span`, as `replaced` has it when not null.
  MergeLine Of(const Span& span, const Replacement* replaced) const;
  // Line index + 1 follows line `index` in the buffer, and the two read back as the same two lines.
  bool Adjacent(std::size_t index) const;

  const HostsLines& lines_;
  // The lines after which a run ends (Joins is false), in order: found once, so each run is a
  // search, not a walk along it.
  std::vector<std::size_t> breaks_;
};

}  // namespace rs::hosts
