// A form's controls as the backend made them from the layout, kept in tab order.
#pragma once

#include <span>
#include <stdexcept>
#include <string>

#include "platform/Window.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

struct FormControl {
  int id;
  ControlKind kind;
  SysColour background;
  HWND hwnd;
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
