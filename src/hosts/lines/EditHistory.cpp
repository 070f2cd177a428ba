#include "hosts/lines/EditHistory.h"

#include <algorithm>

namespace rs::hosts {

void EditHistory::Reserve() {
  if (changes_.size() == changes_.capacity()) changes_.reserve(std::max<std::size_t>(16, 2 * changes_.size()));
}

std::optional<Change> EditHistory::Pop() {
  if (changes_.empty()) return std::nullopt;
  Change change = std::move(changes_.back());
  changes_.pop_back();
  // Before the save point: the lines as saved can no longer be reached again.
  if (savePoint_ && *savePoint_ > changes_.size()) savePoint_.reset();
  return change;
}

void EditHistory::Clear() {
  std::vector<Change>().swap(changes_);
  savePoint_ = 0;
}

}  // namespace rs::hosts
