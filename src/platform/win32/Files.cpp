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

Opened Win32FileSystem::createTruncate(const std::string& path) {
  // CREATE_ALWAYS refuses a hidden or system file unless asked for the same marks: keep them.
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  const DWORD existing = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY)) {
    if (existing & FILE_ATTRIBUTE_READONLY) return {nullptr, FileError::AccessDenied};
    const DWORD marks = existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (marks) flags = marks;
  }
  return Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, flags);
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

}  // namespace rs::platform::win32
