#include "platform/win32/Files.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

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
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileError::Exists;
    default:
      return FileError::Other;
  }
}

namespace {

FileError LastFileError() { return FileErrorFromWin32(::GetLastError()); }

}  // namespace

std::wstring WidePath(std::string_view path) {
  std::wstring wide = Widen(path);
  // Short names, and those already in the long form, go as they are: a relative path stays relative.
  if (wide.size() < kShortPathLimit || wide.starts_with(L"\\\\?\\")) return wide;
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return wide;
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  if (full.starts_with(L"\\\\?\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

namespace {

// Windows refuses to write, replace or delete a read-only file, whoever asks; Wine run as root
// does not. Checking the mark first makes both behave as Windows does.
bool IsReadOnlyFile(const std::string& path) {
  const DWORD a = ::GetFileAttributesW(WidePath(path).c_str());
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
  // CreateFileW would take "" as the current folder's name, not as a missing path.
  if (path.empty()) return {nullptr, FileError::PathNotFound};
  HANDLE h = ::CreateFileW(WidePath(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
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

Opened Win32FileSystem::openWrite(const std::string& path) {
  if (!path.empty() && IsReadOnlyFile(path)) return {nullptr, FileError::AccessDenied};
  return Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

Opened Win32FileSystem::createNew(const std::string& path) {
  return Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
}

FileError Win32FileSystem::rename(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  return ::MoveFileW(WidePath(from).c_str(), WidePath(to).c_str()) ? FileError::None : LastFileError();
}

FileError Win32FileSystem::replace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  if (IsReadOnlyFile(to)) return FileError::AccessDenied;
  if (::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return FileError::None;
  switch (const DWORD error = ::GetLastError()) {
    // Wine's answer for a name that is a mount point (EBUSY), as a bind-mounted /etc/hosts is:
    // nothing holds it, and no wait will make the rename work.
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
    case ERROR_NOT_SAME_DEVICE: return FileError::NotReplaceable;
    default: return FileErrorFromWin32(error);
  }
}

FileError Win32FileSystem::remove(const std::string& path) {
  if (path.empty()) return FileError::PathNotFound;
  if (IsReadOnlyFile(path)) return FileError::AccessDenied;
  return ::DeleteFileW(WidePath(path).c_str()) ? FileError::None : LastFileError();
}

FileError Win32FileSystem::link(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  return ::CreateHardLinkW(WidePath(to).c_str(), WidePath(from).c_str(), nullptr) ? FileError::None : LastFileError();
}

FileError Win32FileSystem::copy(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FileError::PathNotFound;
  if (IsReadOnlyFile(to)) return FileError::AccessDenied;
  return ::CopyFileW(WidePath(from).c_str(), WidePath(to).c_str(), FALSE) ? FileError::None : LastFileError();
}

std::optional<std::uint32_t> Win32FileSystem::attributes(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const DWORD a = ::GetFileAttributesW(WidePath(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return static_cast<std::uint32_t>(a);
}

FileError Win32FileSystem::setAttributes(const std::string& path, std::uint32_t attributes) {
  if (path.empty()) return FileError::PathNotFound;
  return ::SetFileAttributesW(WidePath(path).c_str(), attributes) ? FileError::None : LastFileError();
}

namespace {

// A handle on whatever the name is, without asking for access: a file held without sharing still
// tells what it is. Backup semantics open a folder.
HANDLE OpenToLook(const std::string& path) {
  return ::CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
};

// Where the handle's file is, with the \\?\ prefix taken off; empty when the system cannot say.
std::wstring FinalPath(HANDLE h) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()), VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(n);
  }
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

// Whether the name's handle `h` leads to a file of another name: a symbolic link that, under Wine,
// shows no reparse mark. Where the file would be under its own name is its folder's final path and
// its own name as the folder lists it (the long one), compared without regard to case.
bool LeadsElsewhere(HANDLE h, const std::string& path) {
  const std::wstring final = FinalPath(h);
  const auto cut = path.find_last_of("\\/");
  if (final.empty() || cut == std::string::npos) return false;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(WidePath(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  const Handle folder{OpenToLook(path.substr(0, cut + 1))};
  if (folder.h == INVALID_HANDLE_VALUE) return false;
  std::wstring expected = FinalPath(folder.h);
  if (expected.empty()) return false;
  if (expected.back() != L'\\') expected += L'\\';
  expected += found.cFileName;
  return ::CompareStringOrdinal(final.data(), static_cast<int>(final.size()), expected.data(),
                                static_cast<int>(expected.size()), TRUE) != CSTR_EQUAL;
}

}  // namespace

std::optional<FileStat> Win32FileSystem::stat(const std::string& path, FileError* error) {
  const auto fail = [&](FileError why) -> std::optional<FileStat> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (path.empty()) return fail(FileError::PathNotFound);
  FileStat stat;
  // The name's own attributes: a link or junction is a reparse point, whatever it leads to.
  WIN32_FILE_ATTRIBUTE_DATA own{};
  const bool named = ::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &own) != 0;
  // Wine has no attributes for a device or a pipe (Z:\dev\zero) and says so as a bad parameter.
  if (!named && ::GetLastError() != ERROR_INVALID_PARAMETER) return fail(LastFileError());
  stat.isLink = named && (own.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const Handle h{OpenToLook(path)};
  if (h.h == INVALID_HANDLE_VALUE) {
    const FileError why = LastFileError();
    if (stat.isLink && (why == FileError::NotFound || why == FileError::PathNotFound)) {
      stat.dangling = true;
      stat.attributes = own.dwFileAttributes;
      if (error) *error = FileError::None;
      return stat;
    }
    return fail(why);
  }
  if (::GetFileType(h.h) != FILE_TYPE_DISK) {
    stat.isDevice = true;
    if (error) *error = FileError::None;
    return stat;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h.h, &info)) return fail(LastFileError());
  stat.id = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  stat.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stat.writeTime = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
  stat.links = info.nNumberOfLinks;
  stat.attributes = info.dwFileAttributes;
  stat.isDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!stat.isLink) stat.isLink = LeadsElsewhere(h.h, path);
  if (error) *error = FileError::None;
  return stat;
}

std::optional<std::string> Win32FileSystem::finalPath(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const Handle h{OpenToLook(path)};
  if (h.h == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::wstring final = FinalPath(h.h);
  const std::wstring wide = WidePath(path);
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (final.empty() || n == 0 || n >= full.size()) return path;
  full.resize(n);
  if (full.starts_with(L"\\\\?\\UNC\\")) full = L"\\\\" + full.substr(8);
  else if (full.starts_with(L"\\\\?\\")) full = full.substr(4);
  if (::CompareStringOrdinal(final.data(), static_cast<int>(final.size()), full.data(), static_cast<int>(full.size()),
                             TRUE) == CSTR_EQUAL)
    return path;
  return Narrow(final);
}

std::optional<std::string> Win32FileSystem::security(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const std::wstring wide = WidePath(path);
  if (::GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
    return std::nullopt;
  wchar_t* text = nullptr;
  const bool converted = ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
                             descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr) != 0;
  ::LocalFree(descriptor);
  if (!converted) return std::nullopt;
  std::string out = Narrow(text);
  ::LocalFree(text);
  return out;
}

FileError Win32FileSystem::copySecurity(const std::string& from, const std::string& to) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(WidePath(from).c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
    return LastFileError();
  // A list of the file's own stays its own; one taken from the folder is taken from it again.
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  const SECURITY_INFORMATION which =
      DACL_SECURITY_INFORMATION |
      ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
  std::wstring target = WidePath(to);
  const DWORD set = ::SetNamedSecurityInfoW(target.data(), SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
  // The owner only where this process may give it away.
  if (set == ERROR_SUCCESS)
    ::SetNamedSecurityInfoW(target.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, nullptr, nullptr,
                            nullptr);
  ::LocalFree(descriptor);
  return FileErrorFromWin32(set);
}

FileError Win32FileSystem::limitAccess(const std::string& from, const std::string& to) {
  const std::wstring source = WidePath(from);
  DWORD size = 0;
  ::GetFileSecurityW(source.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  if (size == 0) return LastFileError();
  std::string descriptor(size, '\0');
  if (!::GetFileSecurityW(source.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size))
    return LastFileError();
  // Protected and set as it stands, with nothing added from the folder (SetNamedSecurityInfo would
  // add what the folder gives every new file, under Wine a read for everyone).
  ::SetSecurityDescriptorControl(descriptor.data(), SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  return ::SetFileSecurityW(WidePath(to).c_str(), DACL_SECURITY_INFORMATION, descriptor.data()) ? FileError::None
                                                                                                 : LastFileError();
}

std::optional<std::string> Win32FileSystem::ownFolder() {
  std::wstring base(MAX_PATH, L'\0');
  DWORD n = ::GetEnvironmentVariableW(L"LOCALAPPDATA", base.data(), static_cast<DWORD>(base.size()));
  if (n >= base.size()) {
    base.resize(n);
    n = ::GetEnvironmentVariableW(L"LOCALAPPDATA", base.data(), static_cast<DWORD>(base.size()));
  }
  if (n == 0 || n >= base.size()) return std::nullopt;
  base.resize(n);
  const std::string folder = Narrow(base) + "\\Ravelstone";
  if (!::CreateDirectoryW(WidePath(folder).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    return std::nullopt;
  const DWORD a = ::GetFileAttributesW(WidePath(folder).c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return folder + "\\";
}

}  // namespace rs::platform::win32
