#include "platform/win32/Files.h"

#include <algorithm>
#include <limits>

#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

FileError FileErrorFromWin32(unsigned long error) {
  switch (error) {
    case ERROR_SUCCESS:
      return FileError::None;
    case ERROR_FILE_NOT_FOUND:
      return FileError::NotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
      return FileError::PathNotFound;
    case ERROR_ACCESS_DENIED:
      return FileError::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileError::SharingViolation;
    default:
      return FileError::Other;
  }
}

namespace {

FileError LastFileError() { return FileErrorFromWin32(::GetLastError()); }

// Windows refuses to write, replace or delete a read-only file, whoever asks; Wine run as root
// does not. Checking the mark first makes both behave as Windows does.
bool IsReadOnlyFile(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

class Win32File final : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { close(); }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  std::optional<std::size_t> read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
    if (!::ReadFile(handle_, buffer, want, &got, nullptr)) return Failed(std::nullopt);
    return got;
  }

  bool write(const char* data, std::size_t size) override {
    while (size > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
      if (!::WriteFile(handle_, data, chunk, &written, nullptr) || written == 0) return Failed(false);
      data += written;
      size -= written;
    }
    return true;
  }

  bool flush() override { return ::FlushFileBuffers(handle_) != 0 || Failed(false); }

  std::optional<std::uint64_t> size() override {
    LARGE_INTEGER n{};
    if (!::GetFileSizeEx(handle_, &n)) return Failed(std::nullopt);
    return static_cast<std::uint64_t>(n.QuadPart);
  }

  bool truncate(std::uint64_t length) override {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(length);
    return (::SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle_)) || Failed(false);
  }

  bool close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const bool ok = ::CloseHandle(handle_) != 0 || Failed(false);
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

  FileError lastError() const override { return lastError_; }

 private:
  // Keeps why the call failed, then gives back its answer.
  template <class T>
  T Failed(T answer) {
    lastError_ = LastFileError();
    return answer;
  }

  HANDLE handle_;
  FileError lastError_ = FileError::Other;
};

Opened Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
            bool atEnd = false) {
  // CreateFileA would take "" as the current folder's name, not as a missing path.
  if (path.empty()) return {nullptr, FileError::PathNotFound};
  HANDLE h = ::CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {nullptr, LastFileError()};
  auto file = std::make_unique<Win32File>(h);
  // The handle is ours alone, so one seek to the end is as good as an append mode.
  if (atEnd && !::SetFilePointerEx(h, LARGE_INTEGER{}, nullptr, FILE_END)) return {nullptr, LastFileError()};
  return {std::move(file), FileError::None};
}

}  // namespace

Opened Win32FileSystem::openRead(const std::string& path) {
  return Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

Opened Win32FileSystem::openAppend(const std::string& path) {
  if (!path.empty() && IsReadOnlyFile(path)) return {nullptr, FileError::AccessDenied};
  return Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, true);
}

Opened Win32FileSystem::createNew(const std::string& path) {
  return Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
}

FileError Win32FileSystem::rename(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  return ::MoveFileA(from.c_str(), to.c_str()) ? FileError::None : LastFileError();
}

FileError Win32FileSystem::replace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  if (IsReadOnlyFile(to)) return FileError::AccessDenied;
  return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? FileError::None
             : LastFileError();
}

FileError Win32FileSystem::remove(const std::string& path) {
  if (path.empty()) return FileError::PathNotFound;
  if (IsReadOnlyFile(path)) return FileError::AccessDenied;
  return ::DeleteFileA(path.c_str()) ? FileError::None : LastFileError();
}

FileError Win32FileSystem::link(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  return ::CreateHardLinkA(to.c_str(), from.c_str(), nullptr) ? FileError::None : LastFileError();
}

FileError Win32FileSystem::copy(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  if (IsReadOnlyFile(to)) return FileError::AccessDenied;
  return ::CopyFileA(from.c_str(), to.c_str(), FALSE) ? FileError::None : LastFileError();
}

std::optional<std::uint32_t> Win32FileSystem::attributes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const DWORD a = ::GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return static_cast<std::uint32_t>(a);
}

FileError Win32FileSystem::setAttributes(const std::string& path, std::uint32_t attributes) {
  if (path.empty()) return FileError::PathNotFound;
  return ::SetFileAttributesA(path.c_str(), attributes) ? FileError::None : LastFileError();
}

std::optional<FileStat> Win32FileSystem::stat(const std::string& path, FileError* error) {
  const auto fail = [&](FileError why) -> std::optional<FileStat> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (path.empty()) return fail(FileError::PathNotFound);
  FileStat stat;
  // The name's own attributes: a link or junction is a reparse point, whatever it leads to.
  WIN32_FILE_ATTRIBUTE_DATA own{};
  const bool named = ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &own) != 0;
  if (!named) return fail(LastFileError());
  stat.isLink = (own.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // No access asked: a file held without sharing still tells what it is. Backup semantics open a folder.
  HANDLE h = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const FileError why = LastFileError();
    if (stat.isLink && (why == FileError::NotFound || why == FileError::PathNotFound)) {
      stat.dangling = true;
      stat.attributes = own.dwFileAttributes;
      if (error) *error = FileError::None;
      return stat;
    }
    return fail(why);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool got = ::GetFileInformationByHandle(h, &info) != 0;
  const FileError why = got ? FileError::None : LastFileError();
  ::CloseHandle(h);
  if (!got) return fail(why);
  stat.id = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  stat.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stat.writeTime = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
  stat.links = info.nNumberOfLinks;
  stat.attributes = info.dwFileAttributes;
  stat.isDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (error) *error = FileError::None;
  return stat;
}

}  // namespace rs::platform::win32
