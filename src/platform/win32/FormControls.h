// A form's controls as the backend makes them from the layout, kept in tab order: each a child
// window, and an object of its kind (a text, or the list) that the form reaches it through.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"
#include "platform/win32/OwnerDataList.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

// The text of a field, a label or a button: its window text.
class WindowText final : public TextField, public Label, public Button {
 public:
  explicit WindowText(HWND hwnd) : hwnd_(hwnd) {}
  std::string text() const override { return Of(hwnd_); }
  void setText(std::string_view text) override;

  // Any window's text.
  static std::string Of(HWND hwnd);

 private:
  HWND hwnd_;
};

struct FormControl {
  int id;
  ControlKind kind;
  SysColour background;
  HWND hwnd;
  std::unique_ptr<WindowText> text;    // for every kind but the list
  std::unique_ptr<OwnerDataList> list;  // for the list
};

// Makes the layout's controls in `parent`, in tab order, in the dialog font. Throws
// std::runtime_error when the system cannot make one; those made so far go with `parent`.
std::vector<FormControl> CreateControls(HWND parent, std::span<const ControlSpec> layout);

// The control the layout gave `id`; a throw (std::invalid_argument) for an id the window lacks.
const FormControl& ControlWithId(std::span<const FormControl> controls, int id);

// The control that is `hwnd`, or null for a window that is none of them.
const FormControl* ControlOfHandle(std::span<const FormControl> controls, HWND hwnd);

// The system colour that the layouts' colour names.
int SystemColourIndex(SysColour colour);

}  // namespace rs::platform::win32
