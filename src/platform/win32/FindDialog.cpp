#include "platform/win32/FindDialog.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/win32/Utf16.h"

namespace rs::platform::win32 {

namespace {

UINT FindMessage() {
  static const UINT id = ::RegisterWindowMessageW(FINDMSGSTRINGW);
  return id;
}

}  // namespace

void FindDialog::open(HWND owner, std::string_view text, bool matchCase, bool down) {
  if (dialog_ && owner_ == owner) {
    ::SetActiveWindow(dialog_);
    return;
  }
  if (dialog_) closeFor(owner_);
  // As much of the text as the dialog's field holds, never half a surrogate pair.
  const std::wstring wide = Widen(text);
  std::size_t n = std::min(wide.size(), std::size(findWhat_) - 1);
  if (n < wide.size() && n > 0 && IS_HIGH_SURROGATE(wide[n - 1])) --n;
  wide.copy(findWhat_, n);
  findWhat_[n] = L'\0';
  find_ = {};
  find_.lStructSize = sizeof find_;
  find_.hwndOwner = owner;
  find_.lpstrFindWhat = findWhat_;
  find_.wFindWhatLen = sizeof findWhat_;  // in bytes
  // Hosts lines have no words to speak of: no Match whole word only.
  find_.Flags = FR_HIDEWHOLEWORD | (down ? FR_DOWN : 0) | (matchCase ? FR_MATCHCASE : 0);
  dialog_ = ::FindTextW(&find_);
  if (!dialog_) throw std::runtime_error("cannot open the Find dialog");
  owner_ = owner;
}

std::optional<LRESULT> FindDialog::ownerMessage(HWND owner, WindowEvents& events, UINT message, LPARAM lParam) {
  if (message != FindMessage()) return std::nullopt;
  const auto& find = *reinterpret_cast<const FINDREPLACEW*>(lParam);
  if (find.Flags & FR_DIALOGTERM) {
    if (owner == owner_) dialog_ = owner_ = nullptr;
    return 0;
  }
  if (find.Flags & FR_FINDNEXT)
    events.onFind(Narrow(find.lpstrFindWhat), (find.Flags & FR_MATCHCASE) != 0,
                  (find.Flags & FR_DOWN) != 0);
  return 0;
}

void FindDialog::ownerGone(HWND owner) {
  if (owner == owner_) dialog_ = owner_ = nullptr;
}

void FindDialog::closeFor(HWND owner) {
  if (!dialog_ || owner != owner_) return;
  HWND dialog = dialog_;
  dialog_ = owner_ = nullptr;
  ::DestroyWindow(dialog);
}

bool FindDialog::takeKey(MSG& msg) { return dialog_ && ::IsDialogMessageW(dialog_, &msg); }

}  // namespace rs::platform::win32
