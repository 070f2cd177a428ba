#include "platform/win32/FormControls.h"

#include <stdexcept>

#include "platform/win32/Utf16.h"
#include "platform/win32/WindowBase.h"

namespace rs::platform::win32 {


void WindowText::setText(std::string_view text) { ::SetWindowTextW(hwnd_, Widen(text).c_str()); }

std::string WindowText::Of(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return Narrow(text);
}

std::vector<FormControl> CreateControls(HWND parent, std::span<const ControlSpec> layout) {
  const Dpi& dpi = Dpi::Screen();
  auto font = reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT));
  std::vector<FormControl> controls;
  // The tables are in tab order, and each new child goes to the bottom of the z-order, which is
  // the order Tab walks.
  for (const ControlSpec& c : layout) {
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD;
    DWORD exStyle = 0;
    switch (c.kind) {
      case ControlKind::Label:
        // One line, clipped at its edge: where the font runs wider than the layout planned for,
        // a wrapped second line would show cut in half.
        style |= WS_VISIBLE | SS_LEFTNOWORDWRAP;
        break;
      case ControlKind::TextField:
        className = L"EDIT";
        style |= WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::HiddenTextField:
        // Storage only: never shown, never in the tab order.
        className = L"EDIT";
        style |= ES_LEFT | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::Button:
        // Never BS_DEFPUSHBUTTON: the window has no default button.
        className = L"BUTTON";
        style |= WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        break;
      case ControlKind::ListBox:
        className = L"LISTBOX";
        style |= WS_VISIBLE | WS_TABSTOP | OwnerDataList::kStyle;
        exStyle = WS_EX_CLIENTEDGE;
        break;
    }
    HWND hwnd = ::CreateWindowExW(exStyle, className, Widen(c.caption).c_str(), style, dpi.px(c.left),
                                  dpi.py(c.top), dpi.px(c.width), dpi.py(c.height), parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), Instance(), nullptr);
    if (!hwnd) throw std::runtime_error("cannot create control " + std::to_string(c.id));
    ::SendMessageW(hwnd, WM_SETFONT, font, FALSE);
    // As long a text as the edit control can hold, not the old 32 KB default.
    if (c.kind == ControlKind::TextField || c.kind == ControlKind::HiddenTextField)
      ::SendMessageW(hwnd, EM_LIMITTEXT, 0, 0);
    FormControl control{c.id, c.kind, c.background, hwnd, nullptr, nullptr};
    if (c.kind == ControlKind::ListBox) control.list = std::make_unique<OwnerDataList>(c.id, hwnd);
    else control.text = std::make_unique<WindowText>(hwnd);
    controls.push_back(std::move(control));
  }
  return controls;
}

const FormControl& ControlWithId(std::span<const FormControl> controls, int id) {
  for (const auto& c : controls)
    if (c.id == id) return c;
  throw std::invalid_argument("no control with id " + std::to_string(id));
}

const FormControl* ControlOfHandle(std::span<const FormControl> controls, HWND hwnd) {
  for (const auto& c : controls)
    if (c.hwnd == hwnd) return &c;
  return nullptr;
}

int SystemColourIndex(SysColour colour) {
  switch (colour) {
    case SysColour::InfoBackground:
      return COLOR_INFOBK;
    case SysColour::InactiveCaption:
      return COLOR_INACTIVECAPTION;
    case SysColour::WindowBackground:
      return COLOR_WINDOW;
    case SysColour::Default:
      break;
  }
  return COLOR_BTNFACE;
}

}  // namespace rs::platform::win32
