// Port for the file system: just the operations the hosts-file handling needs, with status
// results so each caller can tell a missing file from one it may not write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rs::platform {

enum class FileError {
  None,
  NotFound,          // no such file
  PathNotFound,      // a folder on the way is missing, or the path is empty
  AccessDenied,      // read-only, a folder, or no rights
  SharingViolation,  // another program holds it
  Exists,            // the name is taken, perhaps by what shows as nothing: a link to nowhere under Wine
  NotReplaceable,    // the name cannot be given another file: a mount point
  Other,
};

// File attribute bits, numbered as the platform numbers them.
namespace attr {
inline constexpr std::uint32_t kReadOnly = 0x1;
inline constexpr std::uint32_t kHidden = 0x2;
inline constexpr std::uint32_t kSystem = 0x4;
inline constexpr std::uint32_t kDirectory = 0x10;
inline constexpr std::uint32_t kArchive = 0x20;
inline constexpr std::uint32_t kNormal = 0x80;
}  // namespace attr

// An open file. Destroying it closes it; close() is there for callers that must know it worked.
class File {
 public:
  virtual ~File() = default;
  // Bytes read, 0 at the end of the file, nothing on a read error.
  virtual std::optional<std::size_t> read(char* buffer, std::size_t size) = 0;
  virtual bool write(const char* data, std::size_t size) = 0;
  // Pushes what was written through to the disk.
  virtual bool flush() = 0;
  virtual std::optional<std::uint64_t> size() = 0;
  // Cuts the file (or extends it) to length and leaves the position there.
  virtual bool truncate(std::uint64_t length) = 0;
  virtual bool close() = 0;
  // Why the last call above that failed did so; Other where the file cannot tell.
  virtual FileError lastError() const { return FileError::Other; }
};

// One file, whatever the spelling of the path that reached it: drive letters, prefixes, links.
struct FileId {
  std::uint32_t volumeSerial = 0;
  std::uint64_t fileIndex = 0;
  bool operator==(const FileId&) const = default;
};

// What the file system says of a name without reading the file: enough to tell one file from
// another and to notice a change. Describes the file a link leads to; `isLink` tells the name is one.
struct FileStat {
  FileId id;
  std::uint64_t size = 0;
  std::uint64_t writeTime = 0;  // the last write, in the platform's ticks
  std::uint32_t links = 1;      // how many names the file has
  std::uint32_t attributes = 0;
  bool isLink = false;       // the name itself is a symbolic link or a junction
  bool isDirectory = false;
  bool isDevice = false;     // a device or a pipe: no file on disk, its reads may never end
  bool dangling = false;     // a link whose target is not there: only isLink holds
  // A file on disk under its own name: what the program may read, replace or remove.
  bool PlainFile() const { return !isLink && !isDirectory && !isDevice && !dangling; }
  // What a hosts file can be, whatever the spelling that reached it: a file on disk.
  bool DiskFile() const { return !isDirectory && !isDevice && !dangling; }
  // Size and write time together: what changes when the file is written.
  bool SameStamp(const FileStat& other) const { return size == other.size && writeTime == other.writeTime; }
};

struct Opened {
  std::unique_ptr<File> file;  // null when the open failed
  FileError error = FileError::None;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual Opened openRead(const std::string& path) = 0;
  // An existing file (or a new one), for writing at its end.
  virtual Opened openAppend(const std::string& path) = 0;
  // A new file; fails when the name is taken. Temporary files are made with it.
  virtual Opened createNew(const std::string& path) = 0;
  // An existing file, for writing from its start over what it holds; nothing is cut until truncate.
  virtual Opened openWrite(const std::string& path) = 0;
  // Fails when `to` exists.
  virtual FileError rename(const std::string& from, const std::string& to) = 0;
  // Moves `from` over the existing `to` in one step, written through to the disk.
  virtual FileError replace(const std::string& from, const std::string& to) = 0;
  virtual FileError remove(const std::string& path) = 0;
  // A second name `to` for the existing file `from`, which must not exist yet. A file system
  // without links says Other.
  virtual FileError link(const std::string& /*from*/, const std::string& /*to*/) { return FileError::Other; }
  // A copy of `from` under the name `to`, replacing what is there. Other where there is no copy.
  virtual FileError copy(const std::string& /*from*/, const std::string& /*to*/) { return FileError::Other; }
  // The attribute bits; nothing when the path names nothing.
  virtual std::optional<std::uint32_t> attributes(const std::string& path) = 0;
  virtual FileError setAttributes(const std::string& path, std::uint32_t attributes) = 0;
  // Nothing when the path names nothing, not even a dangling link; `error` then says why.
  virtual std::optional<FileStat> stat(const std::string& path, FileError* error = nullptr) = 0;
  // The path of the file that `path` leads to through links and linked folders; `path` itself where
  // nothing is linked, nothing when it names nothing.
  virtual std::optional<std::string> finalPath(const std::string& path) = 0;
  // Who may do what with the file, as text two files can be compared by; nothing where the file
  // system cannot tell, and then any two files count as alike.
  virtual std::optional<std::string> security(const std::string& /*path*/) { return std::nullopt; }
  // Gives `to` the access list of `from`, and its owner where the system allows. Other where the
  // file system has none to give; what `to` then has is for security() to tell.
  virtual FileError copySecurity(const std::string& /*from*/, const std::string& /*to*/) { return FileError::Other; }
  // Lets no one open `to` (a copy of `from`) whom `from` does not let: `from`'s access list as
  // `to`'s own, none of it taken from `to`'s folder. Under Wine the list becomes the nearest Unix
  // mode, which lets others read only where `from`'s does. Other where there are no access lists.
  virtual FileError limitAccess(const std::string& /*from*/, const std::string& /*to*/) { return FileError::Other; }
  // A folder of the program's own for a backup the file's folder refuses, made when missing, with
  // the separator a name follows; nothing where there is none.
  virtual std::optional<std::string> ownFolder() { return std::nullopt; }
  // The same file system without the waits for a file that another program holds (platform/Retry.h):
  // for a look that may simply come again, so it never keeps the window waiting.
  virtual FileSystem& withoutWaiting() { return *this; }
};

}  // namespace rs::platform
