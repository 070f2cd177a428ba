#include "platform/win32/System.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Version.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {


namespace {

// Read straight from the resource with kernel32's calls: version.dll is no KnownDLL, and an import
// of it would be looked for beside the exe first. The resource starts with the VS_VERSIONINFO
// header (three WORDs, then the key L"VS_VERSION_INFO" with its NUL), its VS_FIXEDFILEINFO at the
// next DWORD boundary.
std::optional<Version> VersionResourceOf(HMODULE module) {
  const HRSRC found =
      ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16) /* RT_VERSION */);
  if (!found) return std::nullopt;
  const HGLOBAL loaded = ::LoadResource(module, found);
  const auto* bytes = loaded ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
  const DWORD size = ::SizeofResource(module, found);
  static constexpr wchar_t kKey[] = L"VS_VERSION_INFO";
  static constexpr std::size_t kKeyAt = 3 * sizeof(WORD),
                               kValueAt = (kKeyAt + sizeof kKey + 3) & ~std::size_t{3};
  if (!bytes || size < kValueAt + sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
  WORD length, valueLength;
  std::memcpy(&length, bytes, sizeof length);
  std::memcpy(&valueLength, bytes + sizeof(WORD), sizeof valueLength);
  if (length > size || length < kValueAt + sizeof(VS_FIXEDFILEINFO) ||
      valueLength < sizeof(VS_FIXEDFILEINFO) || std::memcmp(bytes + kKeyAt, kKey, sizeof kKey) != 0)
    return std::nullopt;
  VS_FIXEDFILEINFO info;
  std::memcpy(&info, bytes + kValueAt, sizeof info);
  if (info.dwSignature != VS_FFI_SIGNATURE) return std::nullopt;
  return Version{HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS), HIWORD(info.dwFileVersionLS),
                 LOWORD(info.dwFileVersionLS)};
}

}  // namespace

unsigned Win32SystemInfo::GetWindowsDirectoryA(char* buffer, unsigned size) {
  std::wstring wide(MAX_PATH, L'\0');
  UINT n = ::GetWindowsDirectoryW(wide.data(), static_cast<UINT>(wide.size()));
  if (n >= wide.size()) {
    wide.resize(n);
    n = ::GetWindowsDirectoryW(wide.data(), static_cast<UINT>(wide.size()));
  }
  if (n == 0 || n >= wide.size()) return 0;
  // The call's own contract, counted in the bytes of the folder's UTF-8.
  const std::string folder = Narrow(std::wstring_view(wide.data(), n));
  if (folder.size() >= size) return static_cast<unsigned>(folder.size() + 1);
  std::copy(folder.begin(), folder.end(), buffer);
  buffer[folder.size()] = '\0';
  return static_cast<unsigned>(folder.size());
}

std::optional<std::string> ProgramFilePath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::nullopt;
    if (n < path.size()) return Narrow(std::wstring_view(path.data(), n));
    path.resize(path.size() * 2);
  }
}

Version Win32SystemInfo::programVersion() {
  if (auto version = VersionResourceOf(::GetModuleHandleW(nullptr))) return *version;
  return {RAVELSTONE_VERSION_MAJOR, RAVELSTONE_VERSION_MINOR, RAVELSTONE_VERSION_BUILD,
          RAVELSTONE_VERSION_REVISION};
}

std::optional<Version> FileVersionOf(const std::string& path) {
  const HMODULE file = ::LoadLibraryExW(Widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!file) return std::nullopt;
  auto version = VersionResourceOf(file);
  ::FreeLibrary(file);
  return version;
}

std::intptr_t Win32Shell::ShellExecuteA(std::uintptr_t owner, const char* operation, const char* file,
                                        const char* parameters, const char* directory, int showCommand) {
  // A null text stays a null pointer; the others go in UTF-16.
  const auto wide = [](const char* text) { return text ? std::optional<std::wstring>(Widen(text)) : std::nullopt; };
  const auto pointer = [](const std::optional<std::wstring>& text) { return text ? text->c_str() : nullptr; };
  const auto op = wide(operation), name = wide(file), args = wide(parameters), folder = wide(directory);
  return reinterpret_cast<std::intptr_t>(::ShellExecuteW(reinterpret_cast<HWND>(owner), pointer(op), pointer(name),
                                                         pointer(args), pointer(folder), showCommand));
}

}  // namespace rs::platform::win32
