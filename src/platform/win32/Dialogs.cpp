#include "platform/win32/Dialogs.h"

#include <algorithm>
#include <vector>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {


namespace {
// Room for a long path, and for whatever the user types into the name box.
constexpr std::size_t kFileBufferSize = 32 * 1024;
}  // namespace

int Win32MessageBox::show(std::string_view text, int code, std::optional<std::string_view> title,
                          std::uintptr_t owner) {
  const std::wstring body = Widen(text);
  const std::wstring caption = Widen(title ? *title : kAppTitle);
  // Above its owner, which it disables while it is up. Without one it is task-modal, so every
  // window of the program is disabled all the same.
  const UINT modality = owner ? MB_APPLMODAL : MB_TASKMODAL;
  return ::MessageBoxW(reinterpret_cast<HWND>(owner), body.c_str(), caption.c_str(),
                       static_cast<UINT>(code) | modality);
}

std::string FilterForOpenFileName(std::string_view filter) {
  std::string out(filter);
  std::replace(out.begin(), out.end(), '|', '\0');
  // The string's own terminator supplies the second NUL.
  out.push_back('\0');
  return out;
}

OpenResult Win32CommonDialogs::ShowOpen(CommonDialog& dialog, std::uintptr_t owner) {
  // The pattern list's NULs are characters of the text, so they survive the conversion.
  const std::wstring filter = Widen(FilterForOpenFileName(dialog.Filter));
  const std::wstring initDir = Widen(dialog.InitDir);
  const std::wstring preset = Widen(dialog.FileName);
  std::vector<wchar_t> file(kFileBufferSize, L'\0');
  std::copy_n(preset.begin(), std::min(preset.size(), file.size() - 1), file.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = reinterpret_cast<HWND>(owner);
  ofn.lpstrFilter = dialog.Filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = dialog.InitDir.empty() ? nullptr : initDir.c_str();
  // Explorer style always: the old style's controls have other ids, and the tests look for the
  // explorer ones.
  ofn.Flags = static_cast<DWORD>(dialog.Flags) | OFN_EXPLORER;

  if (::GetOpenFileNameW(&ofn)) {
    dialog.FileName = Narrow(file.data());
    return OpenResult::Chosen;
  }
  return ::CommDlgExtendedError() == 0 ? OpenResult::Cancelled : OpenResult::Failed;
}

void Win32CommonDialogs::ShowHelp(const CommonDialog& dialog, std::uintptr_t owner) {
  ::WinHelpW(reinterpret_cast<HWND>(owner), Widen(dialog.HelpFile).c_str(), static_cast<UINT>(dialog.HelpCommand),
             0);
}

}  // namespace rs::platform::win32
