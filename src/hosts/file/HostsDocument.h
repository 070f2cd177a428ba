// The open hosts file, owned in one place: its path, the lines listed from it and their undo
// history, and the file as it was listed (its identity and stamp), with the whole sequence that
// Save runs (check, turn, write, backup, replace) and that Add runs (turn, scan, append). Both
// windows work on the one document, so they never disagree about which file is open. Every change
// to the lines goes through it, and it says what changed, for the list on screen to show.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/entry/EarlierLine.h"
#include "hosts/file/FileTurn.h"
#include "hosts/file/LinesFile.h"
#include "hosts/lines/HostsLines.h"
#include "hosts/lines/Merge.h"
#include "platform/Files.h"
#include "platform/HostsLock.h"

namespace rs::hosts {

// NotAFile: a device, a pipe or a folder, which is never read: its reads may never end. Unicode: a
// file in UTF-16, to which an ANSI line would be garbage.
enum class AddOutcome { Added, Duplicate, InUse, NotFound, ReadFailed, CannotWrite, NotAdded, NotAFile, Unicode };

struct AddResult {
  AddOutcome outcome;
  std::uint64_t line = 0;                        // with Duplicate, the line that starts with the IP number
  platform::FileError error = platform::FileError::Other;  // with CannotWrite, why the append was refused
  // With Added, a line before it that a resolver answers first for one of its names.
  std::optional<EarlierLine> earlier = std::nullopt;
};

enum class SaveOutcome {
  Saved,
  Merged,         // saved with another program's changes: the lines are now the merged file's
  InUse,          // another copy kept its turn, or another program held the file
  Kept,           // the file changed since it was listed and the user chose to keep it
  FolderMissing,  // the folder, or the whole path, is not there
  NotFound,       // the path is a link to nothing: no file there, and none may take the link's place
  CannotWrite,    // read-only, or no rights
  NotRead,        // the file is there but these lines were never read from it
  Failed,         // a step of writing failed; the file keeps its old bytes
  NotAFile,       // a device, a pipe or a folder
  Unicode,        // the file was refused at its load as UTF-16
  CutOff,         // writing in place failed part way; the backup holds the old bytes
};

class HostsDocument {
 public:
  HostsDocument(platform::FileSystem& files, platform::HostsLock& lock) : files_(files), lock_(lock) {}
  HostsDocument(const HostsDocument&) = delete;
  HostsDocument& operator=(const HostsDocument&) = delete;

  // The full path of the hosts file; empty while none is known.
  const std::string& Path() const { return path_; }
  // Another file: what is listed no longer is its file as listed, so Save treats it as changed.
  void SetPath(std::string path);

  const HostsLines& Lines() const { return lines_; }
  // Whether the list differs from the file as listed: its history is not where the lines were
  // read or last saved.
  bool Modified() const { return lines_.Modified(); }

  // The edits, each a step of the lines' history. Each says what it changed, or nothing when it
  // could not act: no such line, or (Disable, Enable) a line that cannot be switched that way
  // (hosts/entry/SwitchLine.h).
  std::optional<LineChange> Replace(std::size_t index, std::string text) { return lines_.Replace(index, std::move(text)); }
  std::optional<LineChange> Remove(std::size_t index) { return lines_.Remove(index); }
  std::optional<LineChange> Undo() { return lines_.Undo(); }
  std::optional<LineChange> Disable(std::size_t index);
  std::optional<LineChange> Enable(std::size_t index);
  bool CanUndo() const { return lines_.CanUndo(); }

  // Lists the file, within this copy's turn on it. InUse when the turn or the file stays held;
  // on every failure the list is empty.
  LoadResult Load();
  // Drops the lines: nothing is listed.
  void Close();

  // Keeps the list up with the file while nothing in it is unsaved: when the file's stat differs
  // from the listed one and its bytes do too, the lines are read again (outside the turn: reading
  // changes nothing, and a read cut short by a writer is followed by another). A file that is gone
  // or no file, or that cannot be read now, leaves the list as it is; so do unsaved changes, which
  // Save brings together with the file's.
  enum class Followed { Same, Reloaded, Kept };
  Followed Follow();

  // After a Follow that reloaded, or a Save that merged: where the line that was at `index` is now,
  // found through the change between the old list and the new one; none when it is gone or was
  // changed by the other side.
  std::optional<std::size_t> MovedTo(std::size_t index) const { return moved_ ? moved_(index) : std::nullopt; }

  // Writes the lines over the file. When the file changed since it was listed, the list's changes
  // and the file's are merged by lines (hosts/lines/Merge.h) and the merged bytes written; where both
  // changed the same lines, `whichSide` is asked about them and its answer taken for all of them.
  // A file that became UTF-16, or holds NULs where the listed one had none, is not merged: Unicode,
  // and nothing is written. When the file as listed or as it is now cannot be had for that, `mayReplace`
  // is asked whether the list may replace the file. Both are asked with the turn given back, so
  // other copies are not kept waiting on the user; a file that changes again meanwhile is merged
  // and asked about anew.
  using Question = std::function<bool()>;
  enum class Side { List, File, Neither };
  // Asked with every conflict, in order.
  using ConflictQuestion = std::function<Side(std::span<const MergeConflict>)>;
  SaveOutcome Save(const Question& mayReplace, const ConflictQuestion& whichSide);
  // What the last save did: the file it wrote, where the backup is, whether it wrote in place.
  const ReplaceReport& LastSave() const { return lastSave_; }

  // Appends the entry lines of `ip` and `names` (hosts/entry/AddEntry.h) unless a line already starts
  // with the IP number. Every file is closed and the turn given back before the answer, so no box
  // is ever up while this copy holds the turn.
  AddResult Add(const std::string& ip, const std::vector<std::string>& names);

 private:
  void NoteListed();
  // Save's part when the file's stat differs from the listed one: what the save came to, or none
  // when the merge cannot be had and the user is to be asked whether to replace the file.
  std::optional<SaveOutcome> SaveMerged(FileTurn& turn, const ConflictQuestion& whichSide);
  // The lines over the file, as they are; with `expected`, only while the file is still as that
  // stat says right before the replace, else none.
  std::optional<SaveOutcome> SavePlain(const std::optional<platform::FileStat>* expected);
  // Whether the path leads to a device, a pipe or a folder: told by a stat, before any open.
  bool NoFileThere();

  platform::FileSystem& files_;
  platform::HostsLock& lock_;
  std::string path_;
  HostsLines lines_;
  // The file as listed or last saved, when the file system could tell.
  std::optional<platform::FileStat> listed_;
  ReplaceReport lastSave_;
  std::function<std::optional<std::size_t>(std::size_t)> moved_;  // see MovedTo()
  bool unicode_ = false;  // the last load refused the file as UTF-16
};

}  // namespace rs::hosts
