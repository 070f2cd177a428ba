// The system's modeless Find dialog, one at a time for the whole program. The window system owns
// it, so that the message loop can hand it its keys as in any dialog box; the window that opened
// it passes on what the dialog reports to that window.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Window.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

class FindDialog {
 public:
  FindDialog() = default;
  FindDialog(const FindDialog&) = delete;
  FindDialog& operator=(const FindDialog&) = delete;

  // Opens the dialog owned by `owner`, preset with these choices; only brings it to the front when
  // it is open for `owner` already. Open for another window, that one closes first. Throws
  // std::runtime_error when the system cannot open it.
  void open(HWND owner, std::string_view text, bool matchCase, bool down);

  // The answer when `message`, sent to `owner`, is the dialog's report (Find next, or its closing),
  // which goes on to `events`; empty for any other message.
  std::optional<LRESULT> ownerMessage(HWND owner, WindowEvents& events, UINT message, LPARAM lParam);

  // `owner` is being destroyed, and the dialog it owns with it.
  void ownerGone(HWND owner);
  // Closes the dialog when `owner` owns it.
  void closeFor(HWND owner);

  // Offers the dialog a queued message; true when it took it as its own key.
  bool takeKey(MSG& msg);

 private:
  // What the dialog reads and writes while it is open: it must outlive the dialog.
  FINDREPLACEW find_{};
  wchar_t findWhat_[256] = {};
  HWND dialog_ = nullptr;
  HWND owner_ = nullptr;
};

}  // namespace rs::platform::win32
