#include "platform/win32/System.h"

#include <vector>

#include "platform/Version.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

unsigned Win32SystemInfo::GetWindowsDirectoryA(char* buffer, unsigned size) {
  return ::GetWindowsDirectoryA(buffer, size);
}

std::optional<std::string> ProgramFilePath() {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::nullopt;
    if (n < path.size()) return std::string(path.data(), n);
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
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<char> block(size);
  if (!::GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  char root[] = "\\";
  if (!::VerQueryValueA(block.data(), root, &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  if (info->dwSignature != VS_FFI_SIGNATURE) return std::nullopt;
  return Version{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS),
                 LOWORD(info->dwFileVersionLS)};
}

std::intptr_t Win32Shell::ShellExecuteA(std::uintptr_t owner, const char* operation, const char* file,
                                        const char* parameters, const char* directory, int showCommand) {
  return reinterpret_cast<std::intptr_t>(
      ::ShellExecuteA(reinterpret_cast<HWND>(owner), operation, file, parameters, directory, showCommand));
}

}  // namespace rs::platform::win32
