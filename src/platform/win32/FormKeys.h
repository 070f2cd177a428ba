// A form's keys and focus as a dialog box has them, in a window that is not one: access keys
// (Alt+letter, and a plain letter where the focus takes no characters), Enter on the focused
// button, Tab and the arrows between controls, and the focus given back when the form is active
// again.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/win32/FormControls.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

class FormKeys {
 public:
  // `layout` is copied; `controls` are the form's own, read as they are at each key.
  FormKeys(std::span<const ControlSpec> layout, const std::vector<FormControl>& controls);
  FormKeys(const FormKeys&) = delete;
  FormKeys& operator=(const FormKeys&) = delete;

  // The message loop offers each key message here before the dialog manager sees it; true when
  // it was handled (and the form may be gone by then). Throws std::invalid_argument for a control
  // the layout names and the form lacks.
  bool handleKey(MSG& msg);

  // The form's own focus messages, as DefDlgProc would handle them.
  void onActivate(HWND form, WPARAM wParam);            // WM_ACTIVATE
  void restoreFocus(HWND form);                         // WM_SETFOCUS
  void moveFocus(HWND form, WPARAM wParam, LPARAM lParam);  // WM_NEXTDLGCTL
  // As a new form: no control to give the focus back to.
  void forgetFocus() { focus_ = nullptr; }

 private:
  bool accessKey(MSG& msg);
  void focusControl(HWND target);
  const FormControl* focusedControl() const;

  std::vector<std::string> captions_;  // the layout's captions, owned: the table may not outlive us
  std::vector<ControlSpec> layout_;    // the layout's controls, captions pointing into captions_
  const std::vector<FormControl>& controls_;
  HWND focus_ = nullptr;  // the control that had the focus when the form was last deactivated
};

}  // namespace rs::platform::win32
