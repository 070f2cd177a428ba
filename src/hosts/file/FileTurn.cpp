#include "hosts/file/FileTurn.h"

namespace rs::hosts {

bool SameFile(const std::optional<platform::FileStat>& a, const std::optional<platform::FileStat>& b) {
  return a.has_value() == b.has_value() && (!a || (a->id == b->id && a->SameStamp(*b)));
}

namespace {
// The file at `path`, when there is one to name a turn after.
std::optional<platform::FileId> FileAt(platform::FileSystem& files, const std::string& path) {
  const auto stat = files.stat(path);
  if (!stat || stat->dangling || stat->isDirectory) return std::nullopt;
  return stat->id;
}
}  // namespace

bool FileTurn::Take() {
  turn_.reset();
  // The turn is named after the file, so every spelling of its path shares it. A save replaces the
  // file by another one while it holds the old one's turn, so a turn got after waiting may name a
  // file that is gone: then the turn of the file there now is the one to hold.
  // Never a turn on a file that is gone: that would let this copy write beside the one that holds
  // the turn of the file there now. A file replaced again and again past all reason is in use.
  auto id = FileAt(files_, path_);
  for (int tries = 0; tries < 64; ++tries) {
    auto turn = lock_.take(path_, id);
    if (!turn) return false;
    auto now = FileAt(files_, path_);
    if (now == id) {
      turn_ = std::move(turn);
      return true;
    }
    id = now;
  }
  return false;
}

FileTurn::Asked FileTurn::Ask(const std::function<bool()>& ask, std::optional<platform::FileStat>& before) {
  turn_.reset();
  if (!ask()) return Asked::No;
  if (!Take()) return Asked::InUse;
  auto now = files_.stat(path_);
  const bool same = SameFile(before, now);
  before = std::move(now);
  return same ? Asked::Same : Asked::Changed;
}

}  // namespace rs::hosts
