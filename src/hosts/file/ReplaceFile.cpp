#include "hosts/file/ReplaceFile.h"

#include <memory>

namespace rs::hosts {

using platform::FileError;
namespace attr = platform::attr;

namespace {

constexpr int kTempNames = 100;

std::string TempName(const std::string& path, int n) {
  return path + ".ravelstone-" + std::to_string(n) + ".tmp";
}

// Whether a side file's name holds a plain file of its own, which the program may remove.
bool OwnFile(platform::FileSystem& files, const std::string& name) {
  const auto there = files.stat(name);
  return there && there->PlainFile();
}

// Temporary files that earlier saves of this file left when they were cut off. One that another
// copy of the program is writing is held open, so its removal fails and it stays, as it must.
// Only plain files go: removing a link's name would, under Wine, remove what it leads to.
void RemoveLeftovers(platform::FileSystem& files, const std::string& path) {
  for (int n = 1; n <= kTempNames; ++n) {
    const std::string name = TempName(path, n);
    if (OwnFile(files, name)) files.remove(name);
  }
}

ReplaceResult Refused(FileError error) {
  switch (error) {
    case FileError::AccessDenied: return ReplaceResult::CannotWrite;
    case FileError::SharingViolation: return ReplaceResult::InUse;
    default: return ReplaceResult::Failed;
  }
}

// The temporary file of a replace: removed again unless it took the file's place.
struct PendingTemp {
  explicit PendingTemp(platform::FileSystem& files) : files(files) {}
  PendingTemp(const PendingTemp&) = delete;
  PendingTemp& operator=(const PendingTemp&) = delete;
  ~PendingTemp() {
    file.reset();  // closed first: an open file cannot be removed on Windows
    if (!path.empty()) files.remove(path);
  }

  platform::FileSystem& files;
  std::unique_ptr<platform::File> file;
  std::string path;
};

// Passes everything on to the file, counting the bytes written, so writing in place can cut the
// file at the end of the new bytes.
class CountingFile final : public platform::File {
 public:
  explicit CountingFile(platform::File& inner) : inner_(inner) {}
  std::optional<std::size_t> read(char* buffer, std::size_t size) override { return inner_.read(buffer, size); }
  bool write(const char* data, std::size_t size) override {
    if (!inner_.write(data, size)) return false;
    written_ += size;
    return true;
  }
  bool flush() override { return inner_.flush(); }
  std::optional<std::uint64_t> size() override { return inner_.size(); }
  bool truncate(std::uint64_t length) override { return inner_.truncate(length); }
  bool close() override { return inner_.close(); }
  FileError lastError() const override { return inner_.lastError(); }
  std::uint64_t written() const { return written_; }

 private:
  platform::File& inner_;
  std::uint64_t written_ = 0;
};

std::string LeafName(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The bytes of the file at `path` past its first `from`; nothing when it cannot be read whole.
std::optional<std::string> BytesPast(platform::FileSystem& files, const std::string& path, std::uint64_t from) {
  auto reading = files.openRead(path);
  if (!reading.file) return std::nullopt;
  std::string past;
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  for (std::uint64_t at = 0;;) {
    const auto got = reading.file->read(chunk.get(), kChunk);
    if (!got) return std::nullopt;
    if (*got == 0) break;
    if (at + *got > from) {
      const std::size_t skip = at >= from ? 0 : static_cast<std::size_t>(from - at);
      past.append(chunk.get() + skip, *got - skip);
    }
    at += *got;
  }
  reading.file->close();
  return past;
}

// The backup's stat where it is a second name of the old file, so what reaches the old file can be
// read there; nothing otherwise.
std::optional<platform::FileStat> OldFileAt(platform::FileSystem& files, const std::string& backup,
                                            const platform::FileId& old) {
  auto kept = files.stat(backup);
  if (!kept || kept->id != old) return std::nullopt;
  return kept;
}

// What another program appended to the old file between the last look and the replace, found
// through the backup where it is a second name of the old file: its bytes past the `accounted` ones
// the new file stands for, appended once to the new file. Best done, never a failure of the save.
void AppendLate(platform::FileSystem& files, const std::string& backup, const platform::FileId& old,
                std::uint64_t accounted, const std::string& target) {
  const auto kept = OldFileAt(files, backup, old);
  if (!kept || kept->size <= accounted) return;
  const auto late = BytesPast(files, backup, accounted);
  if (!late || late->empty()) return;
  auto appending = files.openAppend(target);
  if (!appending.file) return;
  if (appending.file->write(late->data(), late->size())) appending.file->flush();
  appending.file->close();
}

// Writes the new bytes over the file itself, which keeps its names, its security and its mount:
// a flushed copy of the old bytes first, beside it or, where the folder refuses or the name is
// taken, in the program's own folder; without one nothing is written. Not atomic: a write cut off
// leaves part of the new bytes, and says so.
ReplaceResult WriteInPlace(platform::FileSystem& files, const std::string& target, const ContentWriter& write,
                           bool folderRefuses, ReplaceReport& done, const LastLook& last) {
  std::string backup = BackupName(target);
  BackupResult kept = folderRefuses ? BackupResult::NotMade : KeepBackup(files, target, backup, BackupWay::Copy);
  if (kept != BackupResult::Made) {
    if (const auto own = files.ownFolder()) {
      backup = *own + BackupName(LeafName(target));
      kept = KeepBackup(files, target, backup, BackupWay::Copy);
    }
  }
  if (kept != BackupResult::Made) return folderRefuses ? ReplaceResult::CannotWrite : ReplaceResult::Failed;
  done.backup = backup;
  done.backupResult = kept;
  done.inPlace = true;
  // Open first: it shares reading only, so no other program can write to the file from the last
  // look on, and none of its bytes can be written over.
  auto opened = files.openWrite(target);
  if (!opened.file) return Refused(opened.error);
  // What another program appended before the open goes after the new bytes.
  std::string late;
  if (last.stillAsRead && !last.stillAsRead()) {
    auto past = last.accounted && last.onlyGrew && last.onlyGrew() ? BytesPast(files, target, *last.accounted)
                                                                    : std::nullopt;
    if (!past) {
      opened.file->close();
      return ReplaceResult::Changed;
    }
    late = std::move(*past);
  }
  CountingFile counting(*opened.file);
  const bool written = write(counting) && (late.empty() || counting.write(late.data(), late.size())) &&
                       opened.file->truncate(counting.written()) && opened.file->flush();
  if (!opened.file->close() || !written) return ReplaceResult::CutOff;
  done.written = files.stat(target);
  return ReplaceResult::Replaced;
}

}  // namespace

ReplaceResult ReplaceFileContents(platform::FileSystem& files, const std::string& path, const ContentWriter& write,
                                  const ExistingCheck& mayReplace, ReplaceReport* report, const LastLook& last) {
  ReplaceReport unused;
  ReplaceReport& done = report ? *report : unused;
  done = {};
  done.target = path;
  // A device or a pipe may never end, and a folder is no file: none is opened.
  const auto there = files.stat(path);
  if (there && !there->DiskFile()) return ReplaceResult::NotAFile;

  std::uint32_t keptAttributes = 0;
  bool existed = false;
  {
    auto probe = files.openRead(path);
    if (!probe.file) {
      if (probe.error == FileError::PathNotFound) return ReplaceResult::FolderMissing;
      if (probe.error != FileError::NotFound) return Refused(probe.error);
    } else {
      if (!probe.file->close()) return ReplaceResult::Failed;
      if (mayReplace && !mayReplace()) return ReplaceResult::Declined;
      // The file the system reads is the one a link leads to: it is replaced, and the link stays.
      const auto final = files.finalPath(path);
      if (!final) return ReplaceResult::Failed;
      done.target = *final;
      // Opening for appending writes nothing, and tells a file we may not change before any work.
      auto writer = files.openAppend(done.target);
      if (!writer.file) return Refused(writer.error);
      if (!writer.file->close()) return ReplaceResult::Failed;
      const auto attributes = files.attributes(done.target);
      if (!attributes) return ReplaceResult::Failed;
      keptAttributes = *attributes & (attr::kHidden | attr::kSystem | attr::kArchive);
      existed = true;
    }
  }
  const std::string& target = done.target;
  // All the file's names must show the new bytes: a new file would take only this one. A file
  // whose names cannot be counted is written in place too, which keeps whatever it has.
  platform::FileId oldId;
  if (existed) {
    const auto now = there ? there : files.stat(target);
    if (!now || now->links > 1) return WriteInPlace(files, target, write, false, done, last);
    oldId = now->id;
  }

  // Before a name is chosen, so the names of saves that never finished are free again.
  RemoveLeftovers(files, target);
  PendingTemp temp(files);
  for (int n = 1;; ++n) {
    std::string name = TempName(target, n);
    auto created = files.createNew(name);
    if (created.file) {
      temp.file = std::move(created.file);
      temp.path = std::move(name);
      break;
    }
    // Another name is worth a try only when this one is taken: by a file, by one another copy of
    // the program holds, or by what shows as none.
    const bool taken = created.error == FileError::Exists || created.error == FileError::SharingViolation ||
                       files.stat(name).has_value();
    // A folder that refuses new files may still hold a file that can be written.
    if (existed && !taken && created.error == FileError::AccessDenied)
      return WriteInPlace(files, target, write, true, done, last);
    if (n == kTempNames || !taken) return Refused(created.error);
  }
  if (!write(*temp.file) || !temp.file->flush()) return ReplaceResult::Failed;
  const bool closed = temp.file->close();
  temp.file.reset();
  if (!closed) return ReplaceResult::Failed;
  const auto inPlace = [&] {
    files.remove(temp.path);
    temp.path.clear();
    return WriteInPlace(files, target, write, false, done, last);
  };
  // A new file gets the folder's security, not the old file's: who may read it must not change.
  // It is given the old one's, where that differs, and what it then reads back as must be the old
  // one's. Under Wine it never is (a mode of 600 comes back as 775), and the file is written in place.
  if (existed) {
    const auto old = files.security(target);
    auto fresh = files.security(temp.path);
    if (old && fresh && *old != *fresh) {
      files.copySecurity(target, temp.path);
      fresh = files.security(temp.path);
      if (!fresh || *old != *fresh) return inPlace();
    }
  }
  // Marked before the move, so the file is never there without its marks.
  if ((keptAttributes & (attr::kHidden | attr::kSystem)) &&
      files.setAttributes(temp.path, keptAttributes) != FileError::None)
    return ReplaceResult::Failed;
  done.written = files.stat(temp.path);
  // Last, so that every failure before it leaves the old backup as it was; one that cannot be
  // made costs the user the way back, not the save.
  if (existed) {
    const std::string backup = BackupName(target);
    done.backupResult = KeepBackup(files, target, backup);
    if (done.backupResult == BackupResult::Made) done.backup = backup;
  }
  if (last.stillAsRead && !last.stillAsRead()) {
    // Only grown: what was appended is carried over below, through the backup.
    const bool carried = last.accounted && last.onlyGrew && done.backupResult == BackupResult::Made &&
                         OldFileAt(files, done.backup, oldId).has_value() && last.onlyGrew();
    if (!carried) return ReplaceResult::Changed;
  }
  const auto replaced = files.replace(temp.path, target);
  // A mount point keeps its name: the new bytes can only go into the file there.
  if (replaced == FileError::NotReplaceable) return inPlace();
  if (replaced != FileError::None) return Refused(replaced);
  temp.path.clear();
  if (existed && last.accounted && done.backupResult == BackupResult::Made)
    AppendLate(files, done.backup, oldId, *last.accounted, target);
  return ReplaceResult::Replaced;
}

}  // namespace rs::hosts
