/*
 * Gives tests a file system that works on real files yet can show conditions a disk does not
 * produce on request. RealFiles passes calls to the Win32 implementation on Windows; elsewhere it
 * maps the same interface onto POSIX calls and keeps held paths and the hidden and system marks in
 * memory. FaultyFiles wraps another file system: its operations, and those of the files it opens,
 * first go through shouldFail, which decides whether the step fails and logs it unless it is
 * refused by a hold. TempDir and the free functions prepare and inspect files directly, so their
 * work appears in no log.
 */
#include "support/Files.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/Files.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace rs::test {

using platform::FileError;
using platform::Opened;

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// Turns `dir\a.txt` into `dir/a.txt`. The keys of marks_ have this form, while locked_,
// closedFolders and mountPoints are compared with the path as the caller spelled it.
std::string Native(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// The error number comes in by value because the folder check below makes system calls that may
// change errno.
FileError FromErrno(int err, const std::string& path) {
  switch (err) {
    // ENOENT stands for a missing file and a missing folder alike, which FileError tells apart.
    // For `a/b.txt` the result is NotFound if `a` is a folder and PathNotFound if not; a bare name
    // has no parent to check and gives NotFound.
    case ENOENT: {
      const fs::path parent = fs::path(Native(path)).parent_path();
      std::error_code ec;
      return parent.empty() || fs::is_directory(parent, ec) ? FileError::NotFound : FileError::PathNotFound;
    }
    case ENOTDIR: return FileError::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return FileError::AccessDenied;
    case EEXIST: return FileError::Exists;
    default: return FileError::Other;
  }
}

// Owns the descriptor, with -1 for closed. The destructor closes it but drops the result, so a
// caller who needs to know calls close() first.
class PosixFile final : public platform::File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { close(); }
  // Returns 0 at the end of the file and no value on failure. It may return fewer bytes than asked
  // for, so callers must go by the count.
  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      // A signal can interrupt the call before it reads anything; that is no failure, and the loop
      // tries again.
      if (errno != EINTR) return std::nullopt;
    }
  }
  bool write(const char* data, std::size_t size) override {
    // The system may take only part of the data: if 4 of 10 bytes are written, the next round
    // starts at data + 4 with 6 left. After a false result, earlier parts may already be in the
    // file.
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool flush() override { return ::fsync(fd_) == 0; }
  std::optional<std::uint64_t> size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }
  bool truncate(std::uint64_t length) override {
    // ftruncate leaves the offset where it was. Without the seek, cutting 100 bytes to 40 and
    // writing on from offset 100 would fill bytes 40 to 99 with zeros.
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0 &&
           ::lseek(fd_, static_cast<off_t>(length), SEEK_SET) >= 0;
  }
  bool close() override {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    // Reset even if the close failed, since the number may soon belong to another open file. A
    // second close, or the destructor, then does nothing.
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};
#endif

}  // namespace

RealFiles::RealFiles() {
#ifdef _WIN32
  inner_ = std::make_unique<platform::win32::Win32FileSystem>();
#endif
}

RealFiles::~RealFiles() = default;

// On Windows an open handle with share mode 0 makes the system itself refuse other opens, so the
// file must exist. Elsewhere the name in locked_ makes the methods that check it answer
// SharingViolation, and only for the same spelling of the path.
void RealFiles::lock(const std::string& path) {
#ifdef _WIN32
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + path);
  // The holder's deleter closes the handle, so dropping the holder releases the file.
  holders_.emplace_back(h, [](void* p) { CloseHandle(p); });
#endif
  locked_.insert(path);
}

void RealFiles::unlock(const std::string& path) {
  locked_.erase(path);
#ifdef _WIN32
  holders_.clear();
#endif
}

#ifdef _WIN32
Opened RealFiles::openRead(const std::string& path) { return inner_->openRead(path); }
Opened RealFiles::openAppend(const std::string& path) { return inner_->openAppend(path); }
Opened RealFiles::createNew(const std::string& path) {
  // Cuts the path after its last separator: `d\sub\a.txt` gives `d\sub\`. Entries in closedFolders
  // must therefore end with the separator.
  if (closedFolders.contains(path.substr(0, path.find_last_of("\\/") + 1))) return {nullptr, FileError::AccessDenied};
  return inner_->createNew(path);
}
Opened RealFiles::openWrite(const std::string& path) { return inner_->openWrite(path); }
std::optional<platform::FileStat> RealFiles::stat(const std::string& path, FileError* error) {
  return inner_->stat(path, error);
}
std::optional<std::string> RealFiles::finalPath(const std::string& path) { return inner_->finalPath(path); }
std::optional<std::string> RealFiles::security(const std::string& path) { return inner_->security(path); }
FileError RealFiles::copySecurity(const std::string& from, const std::string& to) {
  return inner_->copySecurity(from, to);
}
FileError RealFiles::limitAccess(const std::string& from, const std::string& to) {
  return inner_->limitAccess(from, to);
}
FileError RealFiles::rename(const std::string& from, const std::string& to) { return inner_->rename(from, to); }
FileError RealFiles::replace(const std::string& from, const std::string& to) {
  // Answered before the real call, so both files stay as they were.
  if (mountPoints.contains(to)) return FileError::NotReplaceable;
  return inner_->replace(from, to);
}
FileError RealFiles::remove(const std::string& path) { return inner_->remove(path); }
FileError RealFiles::link(const std::string& from, const std::string& to) {
  return noLinks ? FileError::Other : inner_->link(from, to);
}
FileError RealFiles::copy(const std::string& from, const std::string& to) { return inner_->copy(from, to); }
std::optional<std::uint32_t> RealFiles::attributes(const std::string& path) { return inner_->attributes(path); }
FileError RealFiles::setAttributes(const std::string& path, std::uint32_t a) { return inner_->setAttributes(path, a); }
#else

namespace {
// Read-only means that no one has a write bit: 0444 is, 0644 is not. A missing file or a folder
// gives false, so callers can ask about a target that may not exist.
bool IsReadOnly(const std::string& native) {
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0;
}

// Does the checks that a plain open would not make, then opens. `writing` turns on the read-only
// check, which an exclusive create skips so that open reports the existing file as Exists.
Opened OpenWith(const std::string& path, int flags, bool writing) {
  if (path.empty()) return {nullptr, FileError::PathNotFound};
  const std::string native = Native(path);
  struct stat st {};
  const bool exists = ::stat(native.c_str(), &st) == 0;
  // POSIX lets a folder be opened for reading, so it is refused here for every kind of open.
  if (exists && S_ISDIR(st.st_mode)) return {nullptr, FileError::AccessDenied};
  // Root may write anything; the program's users may not write a read-only file.
  if (exists && writing && (flags & O_EXCL) == 0 && IsReadOnly(native)) return {nullptr, FileError::AccessDenied};
  // The mode counts only when the call creates a file, and the umask is taken off it. O_CLOEXEC
  // keeps the descriptor out of programs the test starts.
  const int fd = ::open(native.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return {nullptr, FromErrno(errno, path)};
  // O_APPEND moves to the end only at each write; the seek puts the offset there from the start.
  if (flags & O_APPEND) ::lseek(fd, 0, SEEK_END);
  return {std::make_unique<PosixFile>(fd), FileError::None};
}
}  // namespace

Opened RealFiles::openRead(const std::string& path) {
  if (locked_.contains(path)) return {nullptr, FileError::SharingViolation};
  return OpenWith(path, O_RDONLY, false);
}
Opened RealFiles::openAppend(const std::string& path) {
  if (locked_.contains(path)) return {nullptr, FileError::SharingViolation};
  return OpenWith(path, O_WRONLY | O_CREAT | O_APPEND, true);
}
Opened RealFiles::createNew(const std::string& path) {
  if (locked_.contains(path)) return {nullptr, FileError::SharingViolation};
  if (closedFolders.contains(path.substr(0, path.find_last_of("\\/") + 1))) return {nullptr, FileError::AccessDenied};
  // O_EXCL makes the check for an existing file and the creation one step, and a link at that name
  // counts as existing.
  return OpenWith(path, O_WRONLY | O_CREAT | O_EXCL, true);
}
// Neither creates nor empties the file: a missing one fails, and old bytes stay until they are
// overwritten or truncated.
Opened RealFiles::openWrite(const std::string& path) {
  if (locked_.contains(path)) return {nullptr, FileError::SharingViolation};
  return OpenWith(path, O_WRONLY, true);
}

FileError RealFiles::rename(const std::string& from, const std::string& to) {
  if (locked_.contains(from) || locked_.contains(to)) return FileError::SharingViolation;
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  std::error_code ec;
  // POSIX rename would replace an existing target without a word, so it is refused first;
  // replace() is the method for that.
  if (fs::exists(Native(to), ec)) return FileError::AccessDenied;
  if (::rename(Native(from).c_str(), Native(to).c_str()) != 0) return FromErrno(errno, from);
  // Marks are stored by path and have to move with the file. extract gives an empty node when
  // there is none, and then nothing is added.
  if (auto mark = marks_.extract(Native(from))) marks_[Native(to)] = mark.mapped();
  return FileError::None;
}

FileError RealFiles::replace(const std::string& from, const std::string& to) {
  if (locked_.contains(from) || locked_.contains(to)) return FileError::SharingViolation;
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  const std::string target = Native(to);
  std::error_code ec;
  // Renaming over a file asks only for rights on its folder, so a read-only target has to be
  // refused by hand. A missing target passes both tests and simply receives the file.
  if (fs::is_directory(target, ec) || IsReadOnly(target)) return FileError::AccessDenied;
  if (mountPoints.contains(to)) return FileError::NotReplaceable;
  if (::rename(Native(from).c_str(), target.c_str()) != 0) return FromErrno(errno, from);
  // The new name must survive a crash too.
  const int dir = ::open(fs::path(target).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is passed over: the rename is already done and still counts as
  // a success.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // The old target's marks go first, since the file that takes its place may have none to
  // overwrite them with.
  marks_.erase(Native(to));
  if (auto mark = marks_.extract(Native(from))) marks_[Native(to)] = mark.mapped();
  return FileError::None;
}

FileError RealFiles::remove(const std::string& path) {
  if (locked_.contains(path)) return FileError::SharingViolation;
  if (path.empty()) return FileError::PathNotFound;
  if (IsReadOnly(Native(path))) return FileError::AccessDenied;
  // Wine deletes the file a link leads to and leaves the link; so does this, to show who trusts a name.
  std::string victim = Native(path);
  struct stat own {};
  // lstat looks at the name itself, where stat would follow it. canonical then follows a chain of
  // links to its end, and fails for a dangling one, which gives NotFound.
  if (::lstat(victim.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
    std::error_code ec;
    const auto target = fs::canonical(victim, ec);
    if (ec) return FileError::NotFound;
    if (fs::is_directory(target, ec)) return FileError::AccessDenied;
    victim = target.string();
  }
  if (::unlink(victim.c_str()) != 0) return FromErrno(errno, path);
  // Marks are erased under the name actually deleted, which for a link is its target.
  marks_.erase(victim);
  return FileError::None;
}

FileError RealFiles::link(const std::string& from, const std::string& to) {
  if (locked_.contains(from)) return FileError::SharingViolation;
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  // Lets a test play a disk without hard links, so the caller has to take its other way.
  if (noLinks) return FileError::Other;
  if (::link(Native(from).c_str(), Native(to).c_str()) != 0) return FromErrno(errno, to);
  // Marks belong to the file, which both names now share.
  if (auto it = marks_.find(Native(from)); it != marks_.end()) marks_[Native(to)] = it->second;
  return FileError::None;
}

FileError RealFiles::copy(const std::string& from, const std::string& to) {
  if (locked_.contains(from) || locked_.contains(to)) return FileError::SharingViolation;
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  // Checked by hand because root could overwrite a read-only file. A target that does not exist
  // yet passes.
  if (IsReadOnly(Native(to))) return FileError::AccessDenied;
  std::error_code ec;
  fs::copy_file(Native(from), Native(to), fs::copy_options::overwrite_existing, ec);
  // On POSIX the value of a system error code is the errno number, so the same mapping serves.
  if (ec) return FromErrno(ec.value(), to);
  if (auto it = marks_.find(Native(from)); it != marks_.end()) marks_[Native(to)] = it->second;
  return FileError::None;
}

// Joins what the mode says with the marks in memory. A hidden file of mode 0444 gives kReadOnly |
// kHidden.
std::optional<std::uint32_t> RealFiles::attributes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct stat st {};
  if (::stat(Native(path).c_str(), &st) != 0) return std::nullopt;
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) a |= platform::attr::kDirectory;
  if (!S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0) a |= platform::attr::kReadOnly;
  if (auto it = marks_.find(Native(path)); it != marks_.end()) a |= it->second;
  // Reached by a writable file without marks; a file that exists thus never reports 0.
  if (a == 0) a = platform::attr::kArchive;
  return a;
}

FileError RealFiles::setAttributes(const std::string& path, std::uint32_t a) {
  const std::string native = Native(path);
  struct stat st {};
  if (path.empty() || ::stat(native.c_str(), &st) != 0) return FileError::NotFound;
  // Setting read-only takes away all three write bits, 0664 to 0444. Clearing it gives back the
  // owner's alone, 0444 to 0644.
  const mode_t mode = (a & platform::attr::kReadOnly) ? (st.st_mode & ~mode_t{0222}) : (st.st_mode | 0200);
  if (::chmod(native.c_str(), mode) != 0) return FromErrno(errno, path);
  // A mode has no place for these two, so they live in marks_. The call replaces the set: leaving
  // both out erases earlier marks, and other bits of `a` are not stored.
  const std::uint32_t marks = a & (platform::attr::kHidden | platform::attr::kSystem);
  if (marks) marks_[native] = marks;
  else marks_.erase(native);
  return FileError::None;
}

std::optional<platform::FileStat> RealFiles::stat(const std::string& path, FileError* error) {
  // `error` may be null, so each failure goes through here; the successful returns below set it to
  // None under the same check.
  const auto fail = [&](FileError why) -> std::optional<platform::FileStat> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (locked_.contains(path)) return fail(FileError::SharingViolation);
  if (path.empty()) return fail(FileError::PathNotFound);
  const std::string native = Native(path);
  struct stat own {};
  // Two looks are needed: lstat tells whether the name is a link, and the later stat describes the
  // file it leads to.
  if (::lstat(native.c_str(), &own) != 0) return fail(FromErrno(errno, path));
  platform::FileStat stat;
  stat.isLink = S_ISLNK(own.st_mode);
  struct stat st {};
  const auto isDevice = [](mode_t mode) { return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode); };
  if (::stat(native.c_str(), &st) != 0) {
    // A link whose target cannot be reached is a result, not a failure. Only isLink and dangling
    // are filled in then; the other fields keep their defaults.
    if (!stat.isLink) return fail(FromErrno(errno, path));
    stat.dangling = true;
    if (error) *error = FileError::None;
    return stat;
  }
  // Device and inode together name the file, so two hard links to it give equal ids.
  stat.id = {static_cast<std::uint32_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  stat.size = static_cast<std::uint64_t>(st.st_size);
  // One number in nanoseconds: 2 s and 5 ns become 2000000005.
  stat.writeTime = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000u +
                   static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  stat.links = static_cast<std::uint32_t>(st.st_nlink);
  stat.isDirectory = S_ISDIR(st.st_mode);
  stat.isDevice = isDevice(st.st_mode);
  stat.attributes = attributes(path).value_or(0);
  if (error) *error = FileError::None;
  return stat;
}

std::optional<std::string> RealFiles::finalPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const fs::path native = Native(path);
  std::error_code ec;
  const fs::path final = fs::canonical(native, ec);
  if (ec) return std::nullopt;
  // Only a link on the way makes it another path; a folder's own spelling is no reason.
  const fs::path folder = fs::canonical(native.parent_path().empty() ? "." : native.parent_path(), ec);
  if (!ec && final == folder / native.filename()) return path;
  return final.string();
}

std::optional<std::string> RealFiles::security(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(Native(path).c_str(), &st) != 0) return std::nullopt;
  // Read-only is a mark of its own here, as on Windows, not who may write.
  return std::to_string(st.st_mode & 07555) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
}

#endif

#ifndef _WIN32
FileError RealFiles::copySecurity(const std::string& from, const std::string& to) {
  struct stat st {};
  if (!copiesSecurity) return FileError::Other;
  if (::stat(Native(from).c_str(), &st) != 0) return FromErrno(errno, from);
  // The owner is set before the mode because chown may clear the set-user-ID and set-group-ID
  // bits. If chown fails, the mode is not touched.
  if (::chown(Native(to).c_str(), st.st_uid, st.st_gid) != 0 || ::chmod(Native(to).c_str(), st.st_mode & 07777) != 0)
    return FromErrno(errno, to);
  return FileError::None;
}

// Gives `to` the nine permission bits of `from`, such as 0640. Owner and group stay, so it needs
// no right to change them.
FileError RealFiles::limitAccess(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(Native(from).c_str(), &st) != 0) return FromErrno(errno, from);
  if (::chmod(Native(to).c_str(), st.st_mode & 0777) != 0) return FromErrno(errno, to);
  return FileError::None;
}
#endif

// Creates the folder on demand and ends the path with a separator, so a file name can be appended
// directly. An empty ownFolderPath means there is no such folder.
std::optional<std::string> RealFiles::ownFolder() {
  if (ownFolderPath.empty()) return std::nullopt;
  MakeDir(ownFolderPath);
#ifdef _WIN32
  return ownFolderPath + "\\";
#else
  return ownFolderPath + "/";
#endif
}

TempDir::TempDir() {
  // Keeps names apart within this process, while the random number keeps them apart between
  // processes running at once.
  static std::atomic<int> counter{0};
  std::random_device rd;
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    std::ostringstream name;
    name << "ravelstone-test-" << std::hex << rd() << "-" << counter++;
    fs::path p = base / name.str();
    std::error_code ec;
    // True only if this call made the folder. A name already taken gives false, and the loop
    // builds another, so no two tests share a folder.
    if (fs::create_directory(p, ec)) {
      path_ = p.string();
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only files would stop the removal on Windows.
  for (auto& entry : fs::recursive_directory_iterator(path_, ec))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
#ifdef _WIN32
  for (auto& entry : fs::recursive_directory_iterator(path_, ec))
    SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
  // What goes wrong here lands in ec and is dropped: a leftover folder does not fail the test.
  fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
#ifdef _WIN32
  return path_ + "\\" + name;
#else
  return path_ + "/" + name;
#endif
}

// Names only, folders included, without looking inside them. The iterator promises no order, so
// they are sorted to let tests compare whole lists.
std::vector<std::string> TempDir::list() const {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const std::string& path) {
  // Binary mode keeps Windows from turning CR LF into LF, so tests see the bytes as stored.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Replaces earlier contents. The stream closes at the end of the function, so the bytes are
  // handed to the system before the caller goes on.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Follows links, so a dangling one counts as absent; so does a path that cannot be looked up.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Makes missing parent folders too, and accepts a folder that is already there.
void MakeDir(const std::string& path) { fs::create_directories(path); }

#ifdef _WIN32
namespace {
// The Unix name of a path, under Wine; empty elsewhere.
std::string UnixName(const std::string& path) {
  using Get = char*(__cdecl*)(const wchar_t*);
  // Wine's kernel32 exports this function and Windows has none, so a null result tells the two
  // apart. The callers take an empty name as the sign to use the Windows calls.
  const auto get = reinterpret_cast<Get>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!get) return {};
  std::wstring wide(path.begin(), path.end());
  char* name = get(wide.c_str());
  if (!name) return {};
  std::string out(name);
  // The text was allocated on the process heap and belongs to the caller, so it is copied out
  // before being freed.
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Runs a Unix shell script under Wine, which starts a Unix program as it is but gives no handle to
// wait on: the script writes its exit code to a file, which is waited for. Its exit code, or -1.
int RunUnix(const std::string& script) {
  static int count = 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // The process id and the counter give each run files of its own, so an old exit code is not
  // taken for the new one.
  const std::string base = std::string(temp) + "rs-unix-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(count++);
  const std::string done = base + ".done";
  // The code is written to a `.part` file and then renamed. The awaited name thus appears with its
  // contents complete, and the loop below cannot read it half written.
  WriteBytes(base + ".sh", script + "\necho $? > " + UnixName(done) + ".part && mv " + UnixName(done) + ".part " +
                               UnixName(done) + "\n");
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string line = "sh " + UnixName(base + ".sh");
  if (!CreateProcessA("Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  int code = -1;
  // Waits up to 1000 times 10 ms, about ten seconds. If the file has not come by then, the code
  // stays -1.
  for (int i = 0; i < 1000 && !Exists(done); ++i) Sleep(10);
  if (Exists(done)) code = std::stoi(ReadBytes(done));
  std::error_code ec;
  fs::remove(base + ".sh", ec);
  fs::remove(done, ec);
  return code;
}
}  // namespace

void MakeLink(const std::string& target, const std::string& at) {
  const std::string unixAt = UnixName(at);
  if (unixAt.empty()) {
    // Windows has separate kinds of link for files and folders, so the target's kind decides the
    // flag. A target that does not exist gets a file link.
    const bool folder = fs::is_directory(target);
    if (!CreateSymbolicLinkA(at.c_str(), target.c_str(), folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0))
      throw std::runtime_error("cannot link " + at);
    return;
  }
  if (RunUnix("ln -s '" + UnixName(target) + "' '" + unixAt + "'") != 0)
    throw std::runtime_error("cannot link " + at);
}

void SetMode(const std::string& path, const std::string& octal) {
  if (RunUnix("chmod " + octal + " '" + UnixName(path) + "'") != 0) throw std::runtime_error("cannot chmod " + path);
}

// Compares text, so under Wine the mode must be written as stat prints it: `644`, not `0644`.
bool HasMode(const std::string& path, const std::string& octal) {
  return RunUnix("test \"$(stat -c %a '" + UnixName(path) + "')\" = " + octal) == 0;
}

bool OthersMayRead(const std::string& path) {
  // The 0 put in front makes the shell read the mode as octal. 644 becomes 0644, and 0644 & 4 is
  // 4, so others may read; 640 gives 0. With -L a link is judged by its target.
  return RunUnix("test $((0$(stat -L -c %a '" + UnixName(path) + "') & 4)) -ne 0") == 0;
}

void RemoveLink(const std::string& path) {
  const std::string unixName = UnixName(path);
  if (unixName.empty()) {
    // A link to a folder is removed as a folder, and a link to a file as a file. The first call
    // fails for the latter, and then the second removes it; the target stays either way.
    if (!RemoveDirectoryA(path.c_str())) DeleteFileA(path.c_str());
    return;
  }
  RunUnix("rm -f '" + unixName + "'");
}

bool IsLink(const std::string& path) {
  const std::string unixName = UnixName(path);
  if (unixName.empty()) return fs::is_symlink(path);
  return RunUnix("test -L '" + unixName + "'") == 0;
}
#else
void MakeLink(const std::string& target, const std::string& at) {
  std::error_code ec;
  // The target need not exist, so this can make dangling links too.
  fs::create_symlink(target, at, ec);
  if (ec) throw std::runtime_error("cannot link " + at);
}

// Removes the link itself and leaves its target, the reverse of what RealFiles::remove does with a
// link.
void RemoveLink(const std::string& path) { ::unlink(Native(path).c_str()); }

void SetMode(const std::string& path, const std::string& octal) {
  // Read in base 8, so `600` means mode 0600.
  if (::chmod(Native(path).c_str(), static_cast<mode_t>(std::stoi(octal, nullptr, 8))) != 0)
    throw std::runtime_error("cannot chmod " + path);
}

bool HasMode(const std::string& path, const std::string& octal) {
  struct stat st {};
  // Compares the special bits too: a file of mode 1755 does not have mode 755.
  return ::stat(Native(path).c_str(), &st) == 0 && (st.st_mode & 07777) == static_cast<mode_t>(std::stoi(octal, nullptr, 8));
}

bool OthersMayRead(const std::string& path) {
  struct stat st {};
  return ::stat(Native(path).c_str(), &st) == 0 && (st.st_mode & S_IROTH) != 0;
}

bool IsLink(const std::string& path) { return fs::is_symlink(Native(path)); }
#endif

// ---- fault injection ----

namespace {
// Wraps an open file so that its steps are counted in the same log as those of the file system. It
// refers to its owner, which must outlive it.
class FaultyFile final : public platform::File {
 public:
  FaultyFile(std::unique_ptr<platform::File> inner, FaultyFiles& owner, std::string path)
      : inner_(std::move(inner)), owner_(owner), path_(std::move(path)) {}
  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    if (fails(FaultyFiles::Op::Read)) return std::nullopt;
    return inner_->read(buffer, size);
  }
  bool write(const char* data, std::size_t size) override {
    // Of 10 bytes, 5 are passed on before the failure is reported; a single byte is not written at
    // all.
    if (fails(FaultyFiles::Op::Write)) {
      // A failed write may still have put part of its bytes on disk; a locked range takes none.
      if (size > 1 && !owner_.held()) inner_->write(data, size / 2);
      return false;
    }
    return inner_->write(data, size);
  }
  // An injected failure skips the real flush.
  bool flush() override { return !fails(FaultyFiles::Op::Flush) && inner_->flush(); }
  std::optional<std::uint64_t> size() override {
    if (fails(FaultyFiles::Op::Size)) return std::nullopt;
    // Lets a test claim a size without making such a file. The step has been logged by then, like
    // a real one.
    if (owner_.reportedSize) return owner_.reportedSize;
    return inner_->size();
  }
  bool truncate(std::uint64_t length) override { return !fails(FaultyFiles::Op::Truncate) && inner_->truncate(length); }
  bool close() override {
    const bool fail = fails(FaultyFiles::Op::Close);
    // The file is closed even when a failure is injected, so the descriptor is not left open and
    // only the answer changes.
    const bool ok = inner_->close();
    return ok && !fail;
  }
  // An injected failure has no cause of its own, unless it was a hold.
  FileError lastError() const override { return error_; }

 private:
  // Keeps the error of the latest injected failure for lastError, which reads Other until there is
  // one.
  bool fails(FaultyFiles::Op op) {
    if (!owner_.shouldFail(op, path_)) return false;
    error_ = owner_.failure();
    return true;
  }
  std::unique_ptr<platform::File> inner_;
  FaultyFiles& owner_;
  std::string path_;
  FileError error_ = FileError::Other;
};
}  // namespace

// The steps a hold can refuse. If failAt falls on another kind while holdTries is set, that step
// runs, unless failEvery names it.
bool FaultyFiles::Holdable(Op op) {
  switch (op) {
    case Op::OpenRead:
    case Op::OpenAppend:
    case Op::OpenWrite:
    case Op::Read:
    case Op::Write:
    case Op::Rename:
    case Op::Replace:
    case Op::Link:
    case Op::Copy: return true;
    default: return false;
  }
}

// Without a hold, the step at index failAt, counted from 0, fails once and is logged. With a hold
// it is refused holdTries times first: for failAt 3 and holdTries 2, the fourth step is refused
// twice without being logged, and the third try goes through and is logged at index 3.
bool FaultyFiles::shouldFail(Op op, const std::string& path) {
  const int index = static_cast<int>(log.size());
  const bool holding = holdTries > 0;
  // Once refused, the held step's tries stay refused whatever the retry does between them.
  const bool theHeldStep = holding_ ? holding_->op == op && holding_->path == path
                                    : holding && index == failAt && Holdable(op);
  // Once the tries are used up the step still matches, but it is no longer held and goes on as a
  // normal one.
  held_ = theHeldStep && refused_ < holdTries;
  if (held_) {
    if (!holding_) holding_ = Step{op, path};
    ++refused_;
    return true;
  }
  const Step step{op, path};
  // Runs before the operation itself, so a test can change the files just ahead of it. Refused
  // tries have returned already and do not get here.
  if (onStep) onStep(step);
  log.push_back(op);
  if (alsoLogTo) alsoLogTo->push_back(step);
  // While a hold is set, failAt does not fail a step here. failEvery fails each step of its kind,
  // wherever it comes.
  return (!holding && index == failAt) || (failEvery && *failEvery == op);
}

// A failed open has no file and keeps its error. Otherwise the file logs its later steps under the
// path it was opened with.
Opened FaultyFiles::wrap(Opened opened, const std::string& path) {
  if (opened.file) opened.file = std::make_unique<FaultyFile>(std::move(opened.file), *this, path);
  return opened;
}

Opened FaultyFiles::openRead(const std::string& path) {
  if (shouldFail(Op::OpenRead, path)) return {nullptr, failure(openError)};
  return wrap(inner_.openRead(path), path);
}
Opened FaultyFiles::openAppend(const std::string& path) {
  if (shouldFail(Op::OpenAppend, path)) return {nullptr, failure(openError)};
  return wrap(inner_.openAppend(path), path);
}
Opened FaultyFiles::createNew(const std::string& path) {
  // The failure comes before the real call, so no file is left behind.
  if (shouldFail(Op::CreateNew, path)) return {nullptr, failure(openError)};
  return wrap(inner_.createNew(path), path);
}
Opened FaultyFiles::openWrite(const std::string& path) {
  if (shouldFail(Op::OpenWrite, path)) return {nullptr, failure(openError)};
  return wrap(inner_.openWrite(path), path);
}
// Logged under the new name, as are replace, copySecurity and limitAccess, whereas link and copy
// are logged under the source. A test that matches steps by path has to expect this.
FileError FaultyFiles::rename(const std::string& from, const std::string& to) {
  if (shouldFail(Op::Rename, to)) return failure(stepError);
  return inner_.rename(from, to);
}
FileError FaultyFiles::replace(const std::string& from, const std::string& to) {
  if (shouldFail(Op::Replace, to)) return failure(stepError);
  const FileError replaced = inner_.replace(from, to);
  // Runs only when the file was really replaced, so a test can act at the moment the new contents
  // are in place.
  if (afterReplace && replaced == FileError::None) afterReplace({Op::Replace, to});
  return replaced;
}
FileError FaultyFiles::remove(const std::string& path) {
  // Remove is not holdable, so a plain Other is the only injected answer.
  if (shouldFail(Op::Remove, path)) return FileError::Other;
  return inner_.remove(path);
}
FileError FaultyFiles::link(const std::string& from, const std::string& to) {
  if (shouldFail(Op::Link, from)) return failure(stepError);
  return inner_.link(from, to);
}
FileError FaultyFiles::copy(const std::string& from, const std::string& to) {
  if (shouldFail(Op::Copy, from)) return failure(stepError);
  return inner_.copy(from, to);
}
std::optional<std::uint32_t> FaultyFiles::attributes(const std::string& path) {
  if (shouldFail(Op::Attributes, path)) return std::nullopt;
  return inner_.attributes(path);
}
FileError FaultyFiles::setAttributes(const std::string& path, std::uint32_t attributes) {
  if (shouldFail(Op::SetAttributes, path)) return FileError::Other;
  return inner_.setAttributes(path, attributes);
}
std::optional<platform::FileStat> FaultyFiles::stat(const std::string& path, FileError* error) {
  if (shouldFail(Op::Stat, path)) {
    // A caller may pass no error, as with RealFiles::stat.
    if (error) *error = FileError::Other;
    return std::nullopt;
  }
  return inner_.stat(path, error);
}
std::optional<std::string> FaultyFiles::finalPath(const std::string& path) {
  if (shouldFail(Op::FinalPath, path)) return std::nullopt;
  return inner_.finalPath(path);
}
std::optional<std::string> FaultyFiles::security(const std::string& path) {
  if (shouldFail(Op::Security, path)) return std::nullopt;
  return inner_.security(path);
}
FileError FaultyFiles::copySecurity(const std::string& from, const std::string& to) {
  if (shouldFail(Op::CopySecurity, to)) return FileError::Other;
  return inner_.copySecurity(from, to);
}
std::optional<std::string> FaultyFiles::ownFolder() {
  // There is no path to name, so the step is logged with an empty one.
  if (shouldFail(Op::OwnFolder, "")) return std::nullopt;
  return inner_.ownFolder();
}
FileError FaultyFiles::limitAccess(const std::string& from, const std::string& to) {
  if (shouldFail(Op::LimitAccess, to)) return failure(FileError::AccessDenied);
  return inner_.limitAccess(from, to);
}

// The switch has no default, so a compiler that checks enum switches can point out a new Op
// without a name. The `?` after it answers for values outside the enum.
const char* ToString(FaultyFiles::Op op) {
  using Op = FaultyFiles::Op;
  switch (op) {
    case Op::OpenRead: return "openRead";
    case Op::OpenAppend: return "openAppend";
    case Op::CreateNew: return "createNew";
    case Op::OpenWrite: return "openWrite";
    case Op::Read: return "read";
    case Op::Write: return "write";
    case Op::Flush: return "flush";
    case Op::Size: return "size";
    case Op::Truncate: return "truncate";
    case Op::Close: return "close";
    case Op::Rename: return "rename";
    case Op::Replace: return "replace";
    case Op::Remove: return "remove";
    case Op::Attributes: return "attributes";
    case Op::SetAttributes: return "setAttributes";
    case Op::Link: return "link";
    case Op::Copy: return "copy";
    case Op::Stat: return "stat";
    case Op::FinalPath: return "finalPath";
    case Op::Security: return "security";
    case Op::CopySecurity: return "copySecurity";
    case Op::OwnFolder: return "ownFolder";
    case Op::LimitAccess: return "limitAccess";
  }
  return "?";
}

}  // namespace rs::test
