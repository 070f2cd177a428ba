#include "platform/win32/System.h"

#include <algorithm>
#include <vector>

#include "platform/Version.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

using ::platform::win32::Narrow;
using ::platform::win32::Widen;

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
  if (const auto path = ProgramFilePath())
    if (auto version = FileVersionOf(*path)) return *version;
  return {RAVELSTONE_VERSION_MAJOR, RAVELSTONE_VERSION_MINOR, RAVELSTONE_VERSION_BUILD,
          RAVELSTONE_VERSION_REVISION};
}

std::optional<Version> FileVersionOf(const std::string& path) {
  const std::wstring wide = Widen(path);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<char> block(size);
  if (!::GetFileVersionInfoW(wide.c_str(), 0, size, block.data())) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  if (info->dwSignature != VS_FFI_SIGNATURE) return std::nullopt;
  return Version{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                 LOWORD(info->dwFileVersionLS)};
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
