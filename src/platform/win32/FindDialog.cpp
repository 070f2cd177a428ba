#include "platform/win32/FindDialog.h"

#include <algorithm>
#include <stdexcept>

namespace rs::platform::win32 {

namespace {

UINT FindMessage() {
  static const UINT id = ::RegisterWindowMessageA(FINDMSGSTRINGA);
  return id;
}

}  // namespace

void FindDialog::open(HWND owner, std::string_view text, bool matchCase, bool down) {
  if (dialog_ && owner_ == owner) {
    ::SetActiveWindow(dialog_);
    return;
  }
  if (dialog_) {
    HWND other = dialog_;
    dialog_ = owner_ = nullptr;
    ::DestroyWindow(other);
  }
  const std::size_t n = std::min(text.size(), sizeof findWhat_ - 1);
  text.copy(findWhat_, n);
  findWhat_[n] = '\0';
  find_ = {};
  find_.lStructSize = sizeof find_;
  find_.hwndOwner = owner;
  find_.lpstrFindWhat = findWhat_;
  find_.wFindWhatLen = sizeof findWhat_;
  // Hosts lines have no words to speak of: no Match whole word only.
  find_.Flags = FR_HIDEWHOLEWORD | (down ? FR_DOWN : 0) | (matchCase ? FR_MATCHCASE : 0);
  dialog_ = ::FindTextA(&find_);
  if (!dialog_) throw std::runtime_error("cannot open the Find dialog");
  owner_ = owner;
}

std::optional<LRESULT> FindDialog::ownerMessage(HWND owner, WindowEvents& events, UINT message, LPARAM lParam) {
  if (message != FindMessage()) return std::nullopt;
  const auto& find = *reinterpret_cast<const FINDREPLACEA*>(lParam);
  if (find.Flags & FR_DIALOGTERM) {
    if (owner == owner_) dialog_ = owner_ = nullptr;
    return 0;
  }
  if (find.Flags & FR_FINDNEXT)
    events.onFind(find.lpstrFindWhat, (find.Flags & FR_MATCHCASE) != 0, (find.Flags & FR_DOWN) != 0);
  return 0;
}

void FindDialog::ownerGone(HWND owner) {
  if (owner == owner_) dialog_ = owner_ = nullptr;
}

bool FindDialog::takeKey(MSG& msg) { return dialog_ && ::IsDialogMessageA(dialog_, &msg); }

}  // namespace rs::platform::win32
