// The open hosts file, owned in one place: its path, the lines listed from it and their undo
// history, and the file as it was listed (its identity and stamp), with the whole sequence that
// Save runs (check, turn, write, backup, replace) and that Add runs (turn, scan, append). Both
// windows work on the one document, so they never disagree about which file is open.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "hosts/HostsLines.h"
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
};

enum class SaveOutcome {
  Saved,
  InUse,          // another copy kept its turn, or another program held the file
  Kept,           // the file changed since it was listed and the user chose to keep it
  FolderMissing,  // the folder, or the whole path, is not there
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
  // Edits go straight to the lines: Replace, Remove, Undo.
  HostsLines& Lines() { return lines_; }
  // Whether the list differs from the file as listed.
  bool Modified() const { return lines_.Modified(); }

  // Lists the file, within this copy's turn on it. InUse when the turn or the file stays held;
  // on every failure the list is empty.
  LoadResult Load();
  // Drops the lines: nothing is listed.
  void Close();

  // Whether the file is still as listed: its identity and stamp first, its bytes only when they
  // differ. A file that is gone has changed, unless another program holds it.
  FileCheck Check();

  // Writes the lines over the file. When the file changed since it was listed, `mayReplace` is
  // asked, with the turn given back so other copies are not kept waiting on the user; a file that
  // changes again while it is asked is asked about again.
  using Question = std::function<bool()>;
  SaveOutcome Save(const Question& mayReplace);
  // What the last save did: the file it wrote, where the backup is, whether it wrote in place.
  const ReplaceReport& LastSave() const { return lastSave_; }

  // Appends "ip site" unless a line already starts with the IP number. Every file is closed and
  // the turn given back before the answer, so no box is ever up while this copy holds the turn.
  AddResult Add(const std::string& ip, const std::string& site);

 private:
  void NoteListed();
  // Whether the path leads to a device, a pipe or a folder: told by a stat, before any open.
  bool NoFileThere();

  platform::FileSystem& files_;
  platform::HostsLock& lock_;
  std::string path_;
  HostsLines lines_;
  // The file as listed or last saved, when the file system could tell.
  std::optional<platform::FileStat> listed_;
  ReplaceReport lastSave_;
  bool unicode_ = false;  // the last load refused the file as UTF-16
};

}  // namespace rs::hosts
