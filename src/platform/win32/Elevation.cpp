#include "platform/win32/Elevation.h"

#include <string>
#include <vector>

#include "platform/win32/KernelHandle.h"
#include "platform/win32/System.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {


TokenElevation Win32Elevation::tokenElevationType() {
  HANDLE opened = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened)) return TokenElevation::Default;
  const KernelHandle token(opened);
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  if (!::GetTokenInformation(token.get(), TokenElevationType, &type, sizeof type, &size))
    return TokenElevation::Default;
  switch (type) {
    case TokenElevationTypeFull: return TokenElevation::Full;
    case TokenElevationTypeLimited: return TokenElevation::Limited;
    default: return TokenElevation::Default;
  }
}

RunAsResult Win32Elevation::restartAsAdministrator(std::uintptr_t owner) {
  const auto program = ProgramFilePath();
  if (!program) return RunAsResult::Failed;
  // The same working folder, so the new copy's first open-file dialog starts where this one's did.
  std::vector<wchar_t> folder(::GetCurrentDirectoryW(0, nullptr) + 1);
  const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  const std::wstring file = Widen(*program);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // This copy ends right after the call: the start must be complete by then. The caller tells of a
  // failure in a box of its own.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.hwnd = reinterpret_cast<HWND>(owner);
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpDirectory = n > 0 && n < folder.size() ? folder.data() : nullptr;
  info.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteExW(&info)) return RunAsResult::Started;
  return ::GetLastError() == ERROR_CANCELLED ? RunAsResult::Cancelled : RunAsResult::Failed;
}

}  // namespace rs::platform::win32
