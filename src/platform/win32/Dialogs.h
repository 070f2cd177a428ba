// The message box and the common dialogs (open-file, WinHelp) on Win32.
#pragma once

#include "platform/Dialogs.h"

namespace rs::platform::win32 {

class Win32MessageBox final : public MessageBox {
 public:
  int show(std::string_view text, int code, std::optional<std::string_view> title, std::uintptr_t owner) override;
};

class Win32CommonDialogs final : public CommonDialogs {
 public:
  OpenResult ShowOpen(CommonDialog& dialog, std::uintptr_t owner) override;
  void ShowHelp(const CommonDialog& dialog, std::uintptr_t owner) override;
};

// The Filter property as GetOpenFileNameW wants it, still in UTF-8: each '|' a NUL, two NULs at the end.
std::string FilterForOpenFileName(std::string_view filter);

}  // namespace rs::platform::win32
