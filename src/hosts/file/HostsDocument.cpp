#include "hosts/file/HostsDocument.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "hosts/entry/AddEntry.h"
#include "hosts/entry/AddScan.h"
#include "hosts/entry/SwitchLine.h"
#include "hosts/entry/Text.h"
#include "hosts/lines/LinesMerge.h"
#include "hosts/lines/LinesText.h"

namespace rs::hosts {

using platform::FileError;

namespace {
// How often a save merges again, or looks again, when the file changed right before its replace.
constexpr int kSaveRounds = 8;
}  // namespace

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
  // A link to nothing is a file that is missing, as Wine shows it: the box to locate the file.
  return there && !there->DiskFile() && !there->dangling;
}

LoadResult HostsDocument::Load() {
  moved_ = nullptr;
  listed_.reset();
  unicode_ = false;
  FileTurn turn(files_, lock_, path_);
  if (!turn.Take()) {
    lines_.Clear();  // as a load that fails: the list is empty, so Save has nothing to write
    return LoadResult::InUse;
  }
  if (NoFileThere()) {
    lines_.Clear();
    return LoadResult::NotAFile;
  }
  const auto loaded = LoadLines(lines_, files_, path_);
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

HostsDocument::Followed HostsDocument::Follow() {
  moved_ = nullptr;
  if (!listed_ || !lines_.FromFile()) return Followed::Same;
  const auto now = files_.stat(path_);
  if (!now || !now->DiskFile()) return Followed::Same;
  if (now->id == listed_->id && now->SameStamp(*listed_)) return Followed::Same;
  if (lines_.Modified()) return Followed::Kept;
  // One read: compared with the file as listed, then, when it differs, listed. A file another
  // program holds is not waited for: the next look tries again, and the window stays awake.
  FileBytes read = ReadWhole(files_.withoutWaiting(), path_);
  if (read.result != LoadResult::Read) return Followed::Same;
  std::string scratch;
  const auto listed = lines_.ListedBytes(scratch);
  // Touched, not changed: nothing to show, and the next look needs only the stat again.
  if (listed && *listed == std::string_view(read.bytes.get(), read.size)) {
    listed_ = now;
    return Followed::Same;
  }
  // A file that has become UTF-16 (or no longer fits) leaves the list as it is: Save says why.
  if (LooksLikeUtf16(std::string_view(read.bytes.get(), std::min(read.size, kUnicodeProbe)))) return Followed::Same;
  // Where the listed lines went: the list shows the same lines where the file has them now.
  LineMoves moves;
  if (const auto before = lines_.ListedLines(scratch)) {
    try {
      moves = Moves(*before, BufferLines(std::string_view(read.bytes.get(), read.size), *before));
    } catch (const std::exception&) {
      moves = LineMoves({{0, before->size(), 0, 0}});  // none of them is known to be there
    }
  }
  HostsLines fresh;
  if (fresh.Adopt(std::move(read)) != LoadResult::Read) return Followed::Same;
  lines_ = std::move(fresh);
  moved_ = [moves = std::move(moves)](std::size_t index) { return moves.Forward(index); };
  // The stat from before the read: a write during it shows as a change at the next look.
  listed_ = now;
  return Followed::Reloaded;
}

namespace {

// A link whose target is not there. Under Wine a stat finds nothing at such a name, but no new file
// can be made there: the name is taken. A file made to find that out is the program's own, and goes.
bool LinkToNothing(platform::FileSystem& files, const std::string& path) {
  FileError why = FileError::None;
  if (const auto there = files.stat(path, &why)) return there->dangling;
  if (why != FileError::NotFound) return false;
  auto made = files.createNew(path);
  if (!made.file) return made.error == FileError::Exists;
  made.file.reset();
  files.remove(path);
  return false;
}

SaveOutcome OutcomeOf(ReplaceResult replaced) {
  switch (replaced) {
    case ReplaceResult::Replaced: return SaveOutcome::Saved;
    case ReplaceResult::FolderMissing: return SaveOutcome::FolderMissing;
    case ReplaceResult::CannotWrite: return SaveOutcome::CannotWrite;
    case ReplaceResult::InUse: return SaveOutcome::InUse;
    case ReplaceResult::Declined: return SaveOutcome::NotRead;
    case ReplaceResult::NotAFile: return SaveOutcome::NotAFile;
    case ReplaceResult::CutOff: return SaveOutcome::CutOff;
    case ReplaceResult::Changed: return SaveOutcome::InUse;
    case ReplaceResult::Failed: break;
  }
  return SaveOutcome::Failed;
}

// What a merged file's last line gets when it has no end: the file's line end, as every save gives
// it. Nothing when it has one.
std::string_view EndAfter(std::span<const MergePiece> pieces, const MergeSide& list, const BufferLines& file) {
  char last = '\n';
  WriteMerged(pieces, list, file, [&](std::string_view bytes) {
    if (!bytes.empty()) last = bytes.back();
    return true;
  });
  return last == '\r' || last == '\n' ? std::string_view() : file.newEnd();
}

// Whether the file at `path` is the one `read` saw, only longer, and starts with `head` and then
// `rest`, the bytes the merge read.
bool OnlyGrew(platform::FileSystem& files, const std::string& path, const std::optional<platform::FileStat>& read,
              std::string_view head, std::string_view rest) {
  const auto now = files.stat(path);
  if (!read || !now || now->id != read->id || now->size <= head.size() + rest.size()) return false;
  auto reading = files.openRead(path);
  if (!reading.file) return false;
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  for (std::string_view part : {head, rest}) {
    while (!part.empty()) {
      const auto got = reading.file->read(chunk.get(), std::min(kChunk, part.size()));
      if (!got || *got == 0 || std::memcmp(chunk.get(), part.data(), *got) != 0) return false;
      part.remove_prefix(*got);
    }
  }
  return reading.file->close();
}

}  // namespace

std::optional<SaveOutcome> HostsDocument::SaveMerged(FileTurn& turn, const ConflictQuestion& whichSide) {
  std::string scratch;
  // The list's own index says where the file's lines as listed lie.
  const auto base = lines_.ListedLines(scratch);
  if (!base) return std::nullopt;
  const std::string_view listed = base->Bytes();
  // The last look found the file changed: another program is writing to it now.
  bool raced = false;
  for (int round = 0; round < kSaveRounds; ++round) {
    auto read = files_.stat(path_);
    // Compared with the file as listed as it is read: what the two share at the start is not kept.
    FileAgainst now = ReadAgainst(files_, path_, *base);
    if (now.result == LoadResult::InUse) return SaveOutcome::InUse;
    // Gone, a folder, unreadable: the list cannot be brought together with it.
    if (now.result != LoadResult::Read) return std::nullopt;
    const std::string_view rest(now.rest.bytes.get(), now.rest.size);
    const std::size_t from = now.size - rest.size();  // where the rest starts in the file
    std::string start(listed.substr(0, std::min(from, kUnicodeProbe)));
    start.append(rest.substr(0, kUnicodeProbe - start.size()));
    // Merged by lines, a file in UTF-16 would give a file of neither version. What the file
    // shares with the listed bytes holds a NUL only where they do.
    if (LooksLikeUtf16(start) ||
        (rest.find('\0') != std::string_view::npos && listed.find('\0') == std::string_view::npos))
      return SaveOutcome::Unicode;
    if (now.same) {
      listed_ = read;  // touched, not changed
      if (const auto saved = SavePlain(&read)) return saved;
      continue;
    }
    const BufferLines file(*base, now.headLines, rest);
    const HostsLines::MergeView list(lines_);
    const Merged merged = Merge(*base, list, file);
    std::vector<MergePiece> pieces = merged.pieces;
    if (!merged.conflicts.empty()) {
      Side side = Side::Neither;
      switch (turn.Ask([&] { return (side = whichSide(merged.conflicts)) != Side::Neither; }, read)) {
        case FileTurn::Asked::No: return SaveOutcome::Kept;
        case FileTurn::Asked::InUse: return SaveOutcome::InUse;
        // Changed again while the user was asked: what was answered may not fit it any more.
        case FileTurn::Asked::Changed: continue;
        case FileTurn::Asked::Same: break;
      }
      pieces = Resolve(merged, side == Side::List ? MergeTake::Ours : MergeTake::Theirs);
    }
    const std::string_view lastEnd = EndAfter(pieces, list, file);
    // Right before the replace, a last look: a file changed since the read is merged again, unless
    // it only grew, when what was appended goes after the merged lines.
    LastLook last{[&] { return SameFile(read, files_.stat(path_)); }, now.size, {}};
    if (raced) last.onlyGrew = [&] { return OnlyGrew(files_, path_, read, listed.substr(0, from), rest); };
    const auto replaced = ReplaceFileContents(
        files_, path_,
        [&](platform::File& f) {
          StagedWriter out(f);
          const auto put = [&](std::string_view bytes) { return out.Put(bytes); };
          return WriteMerged(pieces, list, file, put) && (lastEnd.empty() || out.Put(lastEnd)) && out.Drain();
        },
        {}, &lastSave_, last);
    if (replaced == ReplaceResult::Changed) {
      raced = true;
      continue;
    }
    if (replaced != ReplaceResult::Replaced) return OutcomeOf(replaced);
    // The list is the merged file now, with nothing to undo: the old changes are no longer where
    // they were made.
    lines_.AdoptMerged(pieces, list, file, lastEnd);
    moved_ = [merged = Merged{{}, {}, merged.ours, merged.theirs, merged.alike}, pieces](std::size_t index) {
      return MergedPlace(merged, pieces, index);
    };
    listed_ = lastSave_.written;
    return SaveOutcome::Merged;
  }
  // Changed again at every last look: the user is asked whether to replace it.
  return std::nullopt;
}

std::optional<SaveOutcome> HostsDocument::SavePlain(const std::optional<platform::FileStat>* expected) {
  // Right before the replace, a last look: what another program wrote since must not be lost.
  LastLook last;
  if (expected) {
    last.stillAsRead = [&] { return SameFile(*expected, files_.stat(path_)); };
    if (*expected) last.accounted = (*expected)->size;
  }
  const auto replaced = SaveLines(lines_, files_, path_, &lastSave_, last);
  if (replaced == ReplaceResult::Changed) return std::nullopt;
  // The new file as it took the old one's place: another copy may append to it at once, and that
  // must show as a change at the next look.
  const auto saved = OutcomeOf(replaced);
  if (saved == SaveOutcome::Saved) listed_ = lastSave_.written;
  return saved;
}

SaveOutcome HostsDocument::Save(const Question& mayReplace, const ConflictQuestion& whichSide) {
  lastSave_ = {};
  moved_ = nullptr;
  if (unicode_) return SaveOutcome::Unicode;
  // A device's or a pipe's reads may never end: not even the check may read one.
  if (NoFileThere()) return SaveOutcome::NotAFile;
  // Our turn on the file from the check to the replace, so no other copy's append lands between.
  FileTurn turn(files_, lock_, path_);
  if (!turn.Take()) return SaveOutcome::InUse;
  // Writing there would put a plain file in the link's place, and the system reads that one.
  if (LinkToNothing(files_, path_)) return SaveOutcome::NotFound;
  // A file another program writes to faster than it can be saved is in use.
  for (int round = 0; round < kSaveRounds; ++round) {
    // Lines read from the file must not silently replace what another program wrote there since.
    std::optional<platform::FileStat> expected = listed_;
    if (lines_.FromFile() && (!listed_ || !SameFile(listed_, files_.stat(path_)))) {
      if (const auto merged = SaveMerged(turn, whichSide)) return *merged;
      if (CheckLines(lines_, files_, path_) == FileCheck::InUse) return SaveOutcome::InUse;
      // Yes replaces the file as it was when asked: a line another copy added while the question
      // was up, the turn given back, would be lost after that copy said it was added. Ask again.
      for (expected = files_.stat(path_);;) {
        const auto answer = turn.Ask(mayReplace, expected);
        if (answer == FileTurn::Asked::No) return SaveOutcome::Kept;
        if (answer == FileTurn::Asked::InUse) return SaveOutcome::InUse;
        if (answer == FileTurn::Asked::Same) break;
      }
    }
    // Changed right before the replace: the next round merges what it holds now.
    if (const auto saved = SavePlain(lines_.FromFile() ? &expected : nullptr)) return *saved;
  }
  return SaveOutcome::InUse;
}

// A UTF-8 file's byte order mark stays in front of its first line, whatever Disable and Enable make
// of the rest.
std::optional<LineChange> HostsDocument::Disable(std::size_t index) {
  if (index >= lines_.Size()) return std::nullopt;
  const std::string_view bom = BomOf(lines_, index);
  auto disabled = DisabledLine(lines_.Line(index).substr(bom.size()));
  return disabled ? lines_.Replace(index, std::string(bom) + *disabled) : std::nullopt;
}

std::optional<LineChange> HostsDocument::Enable(std::size_t index) {
  if (index >= lines_.Size()) return std::nullopt;
  const std::string_view bom = BomOf(lines_, index);
  const auto enabled = EnabledLine(lines_.Line(index).substr(bom.size()));
  return enabled ? lines_.Replace(index, std::string(bom) + std::string(*enabled)) : std::nullopt;
}

AddResult HostsDocument::Add(const std::string& ip, const std::vector<std::string>& names) {
  FileTurn turn(files_, lock_, path_);
  if (!turn.Take()) return {AddOutcome::InUse};
  if (NoFileThere()) return {AddOutcome::NotAFile};
  auto reading = files_.openRead(path_);
  // A file held by another program is there: browsing for it would only mislead.
  if (!reading.file)
    return {reading.error == FileError::SharingViolation ? AddOutcome::InUse : AddOutcome::NotFound};
  const auto scan = ScanForFirstField(*reading.file, ip, names);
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
  if (!AppendEntry(file, EntryLine(scan, ip, names))) {
    const bool writeHeld = file.lastError() == FileError::SharingViolation;
    file.close();
    return {writeHeld ? AddOutcome::InUse : AddOutcome::NotAdded};
  }
  // The line is flushed; closed before the confirmation, which may wait on the user for long.
  file.close();
  return {AddOutcome::Added, 0, FileError::Other, scan.earlier};
}

}  // namespace rs::hosts
