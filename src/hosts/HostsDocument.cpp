#include "hosts/HostsDocument.h"

#include <memory>
#include <utility>

#include "hosts/AddEntry.h"
#include "hosts/AddScan.h"
#include "hosts/Text.h"

namespace rs::hosts {

using platform::FileError;

void HostsDocument::SetPath(std::string path) {
  if (path == path_) return;
  path_ = std::move(path);
  listed_.reset();
  unicode_ = false;
  lines_.ForgetFile();
}

void HostsDocument::NoteListed() { listed_ = files_.stat(path_); }

bool HostsDocument::NoFileThere() {
  const auto there = files_.stat(path_);
  return there && !there->DiskFile();
}

LoadResult HostsDocument::Load() {
  listed_.reset();
  unicode_ = false;
  auto turn = lock_.take(path_);
  if (!turn) {
    lines_.Clear();  // as a load that fails: the list is empty, so Save has nothing to write
    return LoadResult::InUse;
  }
  if (NoFileThere()) {
    lines_.Clear();
    return LoadResult::NotAFile;
  }
  const auto loaded = lines_.Load(files_, path_);
  if (loaded != LoadResult::Read) return loaded;
  // Listed, its lines would be one character long, and saved, an ANSI file of them.
  if (LooksLikeUtf16(lines_.Start(kUnicodeProbe))) {
    lines_.Clear();
    unicode_ = true;
    return LoadResult::Unicode;
  }
  NoteListed();
  return loaded;
}

void HostsDocument::Close() {
  lines_.Clear();
  listed_.reset();
}

FileCheck HostsDocument::Check() {
  if (listed_) {
    const auto now = files_.stat(path_);
    if (now && now->id == listed_->id && now->SameStamp(*listed_)) return FileCheck::Unchanged;
    const auto check = lines_.CheckFile(files_, path_);
    // Touched but not changed: the next check needs only the stat again.
    if (check == FileCheck::Unchanged && now) listed_ = now;
    return check;
  }
  return lines_.CheckFile(files_, path_);
}

SaveOutcome HostsDocument::Save(const Question& mayReplace) {
  lastSave_ = {};
  if (unicode_) return SaveOutcome::Unicode;
  // Our turn on the file from the check to the replace, so no other copy's append lands between.
  auto turn = lock_.take(path_);
  if (!turn) return SaveOutcome::InUse;
  // Lines read from the file must not silently replace what another program wrote there since.
  if (lines_.FromFile()) {
    const auto check = Check();
    if (check == FileCheck::InUse) return SaveOutcome::InUse;
    if (check == FileCheck::Changed) {
      // Yes replaces the file as it was when asked: a line another copy added while the question
      // was up, the turn given back, would be lost after that copy said it was added. Ask again.
      for (auto asked = files_.stat(path_);;) {
        turn.reset();
        if (!mayReplace()) return SaveOutcome::Kept;
        turn = lock_.take(path_);
        if (!turn) return SaveOutcome::InUse;
        auto now = files_.stat(path_);
        const bool same = asked.has_value() == now.has_value() &&
                          (!now || (now->id == asked->id && now->SameStamp(*asked)));
        if (same) break;
        asked = std::move(now);
      }
    }
  }
  switch (lines_.Save(files_, path_, &lastSave_)) {
    case ReplaceResult::Replaced: NoteListed(); return SaveOutcome::Saved;
    case ReplaceResult::NotAFile: return SaveOutcome::NotAFile;
    case ReplaceResult::CutOff: return SaveOutcome::CutOff;
    case ReplaceResult::FolderMissing: return SaveOutcome::FolderMissing;
    case ReplaceResult::CannotWrite: return SaveOutcome::CannotWrite;
    case ReplaceResult::InUse: return SaveOutcome::InUse;
    case ReplaceResult::Declined: return SaveOutcome::NotRead;
    case ReplaceResult::Failed: break;
  }
  return SaveOutcome::Failed;
}

AddResult HostsDocument::Add(const std::string& ip, const std::string& site) {
  const auto turn = lock_.take(path_);
  if (!turn) return {AddOutcome::InUse};
  if (NoFileThere()) return {AddOutcome::NotAFile};
  auto reading = files_.openRead(path_);
  // A file held by another program is there: browsing for it would only mislead.
  if (!reading.file)
    return {reading.error == FileError::SharingViolation ? AddOutcome::InUse : AddOutcome::NotFound};
  const auto scan = ScanForFirstField(*reading.file, ip);
  const bool readHeld = reading.file->lastError() == FileError::SharingViolation;
  reading.file->close();
  reading.file.reset();
  if (LooksLikeUtf16(scan.start)) return {AddOutcome::Unicode};
  // Lines never read may hold the IP number already.
  if (!scan.found && scan.readFailed) return {readHeld ? AddOutcome::InUse : AddOutcome::ReadFailed};

  auto appending = files_.openAppend(path_);
  if (scan.found) {
    // Nothing is written on either answer, so a failed open for appending makes no difference.
    if (appending.file) appending.file->close();
    return {AddOutcome::Duplicate, scan.line};
  }
  if (!appending.file) {
    switch (appending.error) {
      case FileError::NotFound:
      case FileError::PathNotFound: return {AddOutcome::NotFound};
      case FileError::SharingViolation: return {AddOutcome::InUse};
      default: return {AddOutcome::CannotWrite, 0, appending.error};
    }
  }
  auto& file = *appending.file;
  if (!AppendEntry(file, EntryLine(scan, ip, site))) {
    const bool writeHeld = file.lastError() == FileError::SharingViolation;
    file.close();
    return {writeHeld ? AddOutcome::InUse : AddOutcome::NotAdded};
  }
  // The line is flushed; closed before the confirmation, which may wait on the user for long.
  file.close();
  return {AddOutcome::Added};
}

}  // namespace rs::hosts
