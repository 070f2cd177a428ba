// A form's controls as the backend made them from the layout, kept in tab order.
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Window.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

// The text of a field, a label or a button: its window text.
class WindowText final : public TextField, public Label, public Button {
 public:
  explicit WindowText(HWND hwnd) : hwnd_(hwnd) {}
  std::string text() const override { return Of(hwnd_); }
  void setText(std::string_view text) override { ::SetWindowTextA(hwnd_, std::string(text).c_str()); }

  static std::string Of(HWND hwnd) {
    const int length = ::GetWindowTextLengthA(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = ::GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  }

 private:
  HWND hwnd_;
};

struct FormControl {
  int id;
  ControlKind kind;
  SysColour background;
  HWND hwnd;
  std::unique_ptr<WindowText> text;  // null for a list
};

// The control the layout gave `id`; a throw for an id the window lacks.
inline const FormControl& ControlWithId(std::span<const FormControl> controls, int id) {
  for (const auto& c : controls)
    if (c.id == id) return c;
  throw std::invalid_argument("no control with id " + std::to_string(id));
}

// The control that is `hwnd`, or null for a window that is none of them.
inline const FormControl* ControlOfHandle(std::span<const FormControl> controls, HWND hwnd) {
  for (const auto& c : controls)
    if (c.hwnd == hwnd) return &c;
  return nullptr;
}

}  // namespace rs::platform::win32
