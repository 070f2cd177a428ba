#include "platform/win32/FormKeys.h"

#include <optional>

#include "platform/AccessKeys.h"

namespace rs::platform::win32 {

namespace {
// The control's own visible and enabled bits, not its form's: a dialog that closes hands the
// activation to its owner, the main window, while that is still hidden, and the control must take
// the focus then so that it has it once the window shows.
bool CanTakeFocus(HWND control) {
  const LONG style = ::GetWindowLongW(control, GWL_STYLE);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}
}  // namespace

FormKeys::FormKeys(std::span<const ControlSpec> layout, const std::vector<FormControl>& controls)
    : controls_(controls) {
  captions_.reserve(layout.size());
  for (const ControlSpec& c : layout) captions_.emplace_back(c.caption);
  layout_.assign(layout.begin(), layout.end());
  for (std::size_t i = 0; i < layout_.size(); ++i) layout_[i].caption = captions_[i];
}

void FormKeys::onActivate(HWND form, WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(form, focus)) focus_ = focus;
  } else if (!HIWORD(wParam)) {
    restoreFocus(form);
  }
}

void FormKeys::restoreFocus(HWND form) {
  HWND target = focus_;
  if (!target || !::IsWindow(target) || !::IsChild(form, target) || !CanTakeFocus(target)) target = nullptr;
  // Otherwise the first control in tab order that can take the focus.
  for (std::size_t i = 0; !target && i < controls_.size(); ++i) {
    HWND c = controls_[i].hwnd;
    if ((::GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && CanTakeFocus(c)) target = c;
  }
  if (target) ::SetFocus(target);
}

// What DefDlgProc does for WM_NEXTDLGCTL, which IsDialogMessage sends for Tab and the arrow keys.
void FormKeys::moveFocus(HWND form, WPARAM wParam, LPARAM lParam) {
  HWND target = nullptr;
  if (LOWORD(lParam)) {
    target = reinterpret_cast<HWND>(wParam);
    // Arrow keys offer the next control of the group, labels included: labels never take focus.
    if (target && !(::GetWindowLongW(target, GWL_STYLE) & WS_TABSTOP)) target = nullptr;
  } else {
    HWND current = ::GetFocus();
    target = ::GetNextDlgTabItem(form, current && ::IsChild(form, current) ? current : nullptr, wParam != 0);
  }
  if (!target || !::IsChild(form, target)) return;
  if (::SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageW(target, EM_SETSEL, 0, -1);
  ::SetFocus(target);
}

// What IsDialogMessage does when it moves the focus with Tab in a window that is not a dialog box:
// an edit's text is selected, and the focused push button (only it) looks like the default one.
void FormKeys::focusControl(HWND target) {
  if (::SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageW(target, EM_SETSEL, 0, -1);
  ::SetFocus(target);
  for (const auto& c : controls_)
    if (c.kind == ControlKind::Button)
      ::SendMessageW(c.hwnd, BM_SETSTYLE, c.hwnd == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

const FormControl* FormKeys::focusedControl() const { return ControlOfHandle(controls_, ::GetFocus()); }

// Wine's dialog manager would press the first button that carries the key even where another
// control shares it; Windows presses only a key no other control carries, and otherwise moves the
// focus on to the next control that has it. So the program decides, as Windows does.
bool FormKeys::accessKey(MSG& msg) {
  // Letters and digits of any script only: Tab, Space, Enter and Esc stay with the dialog manager.
  const auto typed = static_cast<WCHAR>(msg.wParam);
  if (msg.wParam > 0xFFFF || IS_HIGH_SURROGATE(typed) || IS_LOW_SURROGATE(typed) || !::IsCharAlphaNumericW(typed))
    return false;
  const FormControl* focus = focusedControl();
  const KeyOutcome outcome = DecideAccessKey(layout_, focus ? std::optional<int>(focus->id) : std::nullopt,
                                             static_cast<char32_t>(typed));
  switch (outcome.action) {
    case KeyAction::None:
      // No control carries it: on to the control and the menu bar (Alt+O), as the dialog manager
      // would pass it after finding nothing either.
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
      return true;
    case KeyAction::Focus:
      focusControl(ControlWithId(controls_, outcome.id).hwnd);
      return true;
    case KeyAction::Press: {
      HWND button = ControlWithId(controls_, outcome.id).hwnd;
      focusControl(button);
      // The handler may destroy the form: nothing here touches it afterwards.
      ::SendMessageW(button, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

bool FormKeys::handleKey(MSG& msg) {
  switch (msg.message) {
    case WM_SYSCHAR:
      return accessKey(msg);
    case WM_CHAR: {
      // A plain letter is an access key too where the focused control takes no characters itself
      // (a button), as IsDialogMessage decides it.
      const LRESULT code =
          ::SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) return false;
      return accessKey(msg);
    }
    case WM_KEYDOWN: {
      // Enter presses the focused button, also one the mouse or an access key moved the focus to.
      const FormControl* focus = focusedControl();
      if (msg.wParam != VK_RETURN || !focus || focus->kind != ControlKind::Button) return false;
      ::SendMessageW(focus->hwnd, BM_CLICK, 0, 0);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace rs::platform::win32
