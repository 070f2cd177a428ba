#include "platform/win32/Window.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AccessKeys.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

namespace {

constexpr char kFormClass[] = "RavelstoneForm";
constexpr int kIconId = 1;
// A fixed single border with a minimise box: nothing reacts to a change of size.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Lets the dialog manager (IsDialogMessage) walk into the window's controls.
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

HINSTANCE Instance() { return ::GetModuleHandleA(nullptr); }

int ToPixels(int twips, int dpi) { return twips * dpi / 1440; }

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

HICON LoadProgramIcon(int metricX, int metricY) {
  // Shared: the system owns it, and both windows use the one copy.
  auto icon = static_cast<HICON>(::LoadImageA(Instance(), MAKEINTRESOURCEA(kIconId), IMAGE_ICON,
                                              ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY),
                                              LR_DEFAULTCOLOR | LR_SHARED));
  // A test program has no icon of its own.
  return icon ? icon : ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512) /* IDI_APPLICATION */);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = Instance();
    wc.hIcon = LoadProgramIcon(SM_CXICON, SM_CYICON);
    wc.hIconSm = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    return ::RegisterClassExA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) throw std::runtime_error("cannot register the window class");
}

struct Control {
  int id;
  ControlKind kind;
  SysColour background;
  HWND hwnd;
};

class Win32Window final : public NativeWindow {
 public:
  Win32Window(const WindowSpec& spec, WindowEvents& events, int dpiX, int dpiY)
      : events_(events), dpiX_(dpiX), dpiY_(dpiY), lines_(spec.lines.begin(), spec.lines.end()) {
    keepLayout(spec);
    createFrame(spec);
    try {
      createControls(spec);
    } catch (...) {
      destroy();
      throw;
    }
  }

  ~Win32Window() override { destroy(); }

  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void show() override {
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
  }
  void hide() override { ::ShowWindow(hwnd_, SW_HIDE); }
  bool visible() const override { return ::IsWindowVisible(hwnd_) != 0; }
  void setCaption(std::string_view text) override { ::SetWindowTextA(hwnd_, std::string(text).c_str()); }
  std::string caption() const override { return WindowText(hwnd_); }

  std::string text(int id) const override { return WindowText(control(id)); }
  void setText(int id, std::string_view text) override {
    ::SetWindowTextA(control(id), std::string(text).c_str());
  }

  void listClear(int id) override { ::SendMessageA(control(id), LB_RESETCONTENT, 0, 0); }

  void listAppend(int id, std::string_view item) override {
    ::SendMessageA(control(id), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(item).c_str()));
  }

  void listAssign(int id, const std::vector<std::string>& items) override {
    HWND list = control(id);
    // Without redraw and with the storage reserved up front, a million lines load in moments
    // instead of repainting and growing the list once per line.
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::size_t bytes = 0;
    for (const auto& item : items) bytes += item.size() + 1;
    ::SendMessageA(list, LB_INITSTORAGE, items.size(), static_cast<LPARAM>(bytes));
    for (const auto& item : items)
      ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
  }

  std::size_t listCount(int id) const override {
    const LRESULT n = ::SendMessageA(control(id), LB_GETCOUNT, 0, 0);
    return n == LB_ERR ? 0 : static_cast<std::size_t>(n);
  }

  std::string listItem(int id, std::size_t index) const override {
    HWND list = control(id);
    const LRESULT length = ::SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    std::string item(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = ::SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(item.data()));
    item.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
    return item;
  }

  void listReplace(int id, std::size_t index, std::string_view item) override {
    HWND list = control(id);
    if (index >= listCount(id)) return;
    const LRESULT selected = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT top = ::SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_DELETESTRING, index, 0);
    ::SendMessageA(list, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(std::string(item).c_str()));
    // Deleting the item took its selection along; the user still sees the same line selected.
    if (selected != LB_ERR) ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    ::SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
  }

  void listRemove(int id, std::size_t index) override {
    ::SendMessageA(control(id), LB_DELETESTRING, index, 0);
  }

  bool listIsSelected(int id, std::size_t index) const override {
    return ::SendMessageA(control(id), LB_GETSEL, index, 0) > 0;
  }

  std::optional<std::size_t> listSelection(int id) const override {
    const LRESULT selected = ::SendMessageA(control(id), LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return std::nullopt;
    return static_cast<std::size_t>(selected);
  }

  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(hwnd_); }

  // Only ever called by FormProc, which catches whatever this throws.
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The message loop offers each key message here before the dialog manager sees it; true when
  // it was handled (and this window may be gone by then).
  bool handleKey(MSG& msg);
  void detach() { hwnd_ = nullptr; }
  void attach(HWND hwnd) { hwnd_ = hwnd; }

 private:
  static std::string WindowText(HWND hwnd) {
    const int length = ::GetWindowTextLengthA(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = ::GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
  }

  HWND control(int id) const {
    for (const auto& c : controls_)
      if (c.id == id) return c.hwnd;
    throw std::invalid_argument("no control with id " + std::to_string(id));
  }

  int px(int twips) const { return ToPixels(twips, dpiX_); }
  int py(int twips) const { return ToPixels(twips, dpiY_); }

  void keepLayout(const WindowSpec& spec);
  void createFrame(const WindowSpec& spec);
  void createControls(const WindowSpec& spec);
  void destroy();
  LRESULT onCommand(WPARAM wParam, LPARAM lParam);
  LRESULT onEditColour(HDC dc, HWND edit);
  void paintLines();
  void restoreFocus();
  void moveFocus(WPARAM wParam, LPARAM lParam);
  void focusControl(HWND target);
  bool accessKey(MSG& msg);
  const Control* focusedControl() const;

  WindowEvents& events_;
  int dpiX_, dpiY_;
  std::vector<LineSpec> lines_;
  std::vector<std::string> captions_;  // the layout's captions, owned: the table may not outlive us
  std::vector<ControlSpec> layout_;    // the layout's controls, captions pointing into captions_
  std::vector<Control> controls_;      // in tab order
  std::vector<int> menuIds_;
  HWND hwnd_ = nullptr;
  HWND focus_ = nullptr;  // the control that had the focus when the window was last deactivated
};

HMENU BuildMenuBar(std::span<const MenuSpec> menus, std::vector<int>& ids) {
  if (menus.empty()) return nullptr;
  HMENU bar = ::CreateMenu();
  if (!bar) throw std::runtime_error("cannot create the menu bar");
  for (const MenuSpec& menu : menus) {
    HMENU popup = ::CreatePopupMenu();
    if (!popup) {
      ::DestroyMenu(bar);
      throw std::runtime_error("cannot create a menu");
    }
    for (const MenuItemSpec& item : menu.items) {
      ::AppendMenuA(popup, MF_STRING, static_cast<UINT_PTR>(item.id), std::string(item.caption).c_str());
      ids.push_back(item.id);
    }
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), std::string(menu.caption).c_str());
  }
  return bar;
}

void Win32Window::keepLayout(const WindowSpec& spec) {
  captions_.reserve(spec.controls.size());
  for (const ControlSpec& c : spec.controls) captions_.emplace_back(c.caption);
  layout_.assign(spec.controls.begin(), spec.controls.end());
  for (std::size_t i = 0; i < layout_.size(); ++i) layout_[i].caption = captions_[i];
}

void Win32Window::createFrame(const WindowSpec& spec) {
  HMENU menu = BuildMenuBar(spec.menus, menuIds_);
  const int clientWidth = px(spec.clientWidth);
  const int clientHeight = py(spec.clientHeight);
  RECT rect{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&rect, kFormStyle, menu != nullptr, kFormExStyle);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;

  // The window has no owner, so the centre of its owner is the centre of the screen.
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  const std::string caption(spec.caption);
  HWND hwnd =
      ::CreateWindowExA(kFormExStyle, kFormClass, caption.c_str(), kFormStyle, (screenWidth - width) / 2,
                        (screenHeight - height) / 2, width, height, nullptr, menu, Instance(), this);
  if (!hwnd) {
    if (menu) ::DestroyMenu(menu);
    throw std::runtime_error("cannot create the window \"" + caption + "\"");
  }

  // The frame the system really draws (a wrapped menu bar, a theme) may differ from what
  // AdjustWindowRectEx predicted: correct by what is measured.
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  const int dx = clientWidth - (client.right - client.left);
  const int dy = clientHeight - (client.bottom - client.top);
  if (dx != 0 || dy != 0) {
    width += dx;
    height += dy;
    ::SetWindowPos(hwnd_, nullptr, (screenWidth - width) / 2, (screenHeight - height) / 2, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Window::createControls(const WindowSpec& spec) {
  auto font = reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT));
  // The tables are in tab order, and each new child goes to the bottom of the z-order, which is
  // the order Tab walks.
  for (const ControlSpec& c : spec.controls) {
    const char* className = "STATIC";
    DWORD style = WS_CHILD;
    DWORD exStyle = 0;
    switch (c.kind) {
      case ControlKind::Label:
        // One line, clipped at its edge: where the font runs wider than the layout planned for,
        // a wrapped second line would show cut in half.
        style |= WS_VISIBLE | SS_LEFTNOWORDWRAP;
        break;
      case ControlKind::TextField:
        className = "EDIT";
        style |= WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::HiddenTextField:
        // Storage only: never shown, never in the tab order.
        className = "EDIT";
        style |= ES_LEFT | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::Button:
        // Never BS_DEFPUSHBUTTON: the window has no default button.
        className = "BUTTON";
        style |= WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        break;
      case ControlKind::ListBox:
        className = "LISTBOX";
        style |= WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        exStyle = WS_EX_CLIENTEDGE;
        break;
    }
    HWND hwnd = ::CreateWindowExA(exStyle, className, std::string(c.caption).c_str(), style, px(c.left),
                                  py(c.top), px(c.width), py(c.height), hwnd_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), Instance(), nullptr);
    if (!hwnd) throw std::runtime_error("cannot create control " + std::to_string(c.id));
    ::SendMessageA(hwnd, WM_SETFONT, font, FALSE);
    // As long a text as the edit control can hold, not the old 32 KB default.
    if (c.kind == ControlKind::TextField || c.kind == ControlKind::HiddenTextField)
      ::SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);
    controls_.push_back({c.id, c.kind, c.background, hwnd});
  }
}

void Win32Window::destroy() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  // Unbind first: the messages DestroyWindow sends must not reach a half-destroyed object.
  ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
  ::DestroyWindow(hwnd);
}

LRESULT Win32Window::onCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  const auto from = reinterpret_cast<HWND>(lParam);
  // Everything after events_ is reached may run with this window already destroyed (an Exit or
  // an Unload in the handler): return straight away.
  if (!from) {
    for (int menuId : menuIds_)
      if (menuId == id && code == 0) {
        events_.onCommand(id);
        return 0;
      }
    return 0;
  }
  // IsDialogMessage reports Enter and Esc as IDOK and IDCANCEL: no control of ours has those
  // ids, so they fall through here, and the window has no default or cancel button.
  for (const auto& c : controls_) {
    if (c.hwnd != from || c.id != id) continue;
    const bool click = c.kind == ControlKind::Button && code == BN_CLICKED;
    const bool select = c.kind == ControlKind::ListBox && code == LBN_SELCHANGE;
    if (click || select) {
      events_.onCommand(id);
      return 0;
    }
    return 0;
  }
  return 0;
}

LRESULT Win32Window::onEditColour(HDC dc, HWND edit) {
  for (const auto& c : controls_) {
    if (c.hwnd != edit || c.background == SysColour::Default) continue;
    const int index = SystemColourIndex(c.background);
    ::SetBkColor(dc, ::GetSysColor(index));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(index));
  }
  return ::DefWindowProcA(hwnd_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(edit));
}

void Win32Window::paintLines() {
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(hwnd_, &ps);
  for (const LineSpec& line : lines_) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(SystemColourIndex(line.colour)));
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, px(line.x1), py(line.y1), nullptr);
    ::LineTo(dc, px(line.x2), py(line.y2));
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  ::EndPaint(hwnd_, &ps);
}

void Win32Window::restoreFocus() {
  HWND target = focus_;
  if (!target || !::IsWindow(target) || !::IsChild(hwnd_, target) || !::IsWindowVisible(target) ||
      !::IsWindowEnabled(target))
    target = nullptr;
  // Otherwise the first control in tab order that can take the focus.
  for (std::size_t i = 0; !target && i < controls_.size(); ++i) {
    HWND c = controls_[i].hwnd;
    if ((::GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(c) && ::IsWindowEnabled(c))
      target = c;
  }
  if (target) ::SetFocus(target);
}

// What DefDlgProc does for WM_NEXTDLGCTL, which IsDialogMessage sends for Tab and the arrow keys.
void Win32Window::moveFocus(WPARAM wParam, LPARAM lParam) {
  HWND target = nullptr;
  if (LOWORD(lParam)) {
    target = reinterpret_cast<HWND>(wParam);
    // Arrow keys offer the next control of the group, labels included: labels never take focus.
    if (target && !(::GetWindowLongA(target, GWL_STYLE) & WS_TABSTOP)) target = nullptr;
  } else {
    HWND current = ::GetFocus();
    target =
        ::GetNextDlgTabItem(hwnd_, current && ::IsChild(hwnd_, current) ? current : nullptr, wParam != 0);
  }
  if (!target || !::IsChild(hwnd_, target)) return;
  if (::SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageA(target, EM_SETSEL, 0, -1);
  ::SetFocus(target);
}

// What IsDialogMessage does when it moves the focus with Tab in a window that is not a dialog box:
// an edit's text is selected, and the focused push button (only it) looks like the default one.
void Win32Window::focusControl(HWND target) {
  if (::SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageA(target, EM_SETSEL, 0, -1);
  ::SetFocus(target);
  for (const auto& c : controls_)
    if (c.kind == ControlKind::Button)
      ::SendMessageA(c.hwnd, BM_SETSTYLE, c.hwnd == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

const Control* Win32Window::focusedControl() const {
  HWND focus = ::GetFocus();
  for (const auto& c : controls_)
    if (c.hwnd == focus) return &c;
  return nullptr;
}

// Wine's dialog manager would press the first button that carries the key even where another
// control shares it; Windows presses only a key no other control carries, and otherwise moves the
// focus on to the next control that has it. So the program decides, as Windows does.
bool Win32Window::accessKey(MSG& msg) {
  // Letters and digits only: Tab, Space, Enter and Esc stay with the dialog manager.
  if (msg.wParam > 0xFF || !std::isalnum(static_cast<unsigned char>(msg.wParam))) return false;
  const Control* focus = focusedControl();
  const KeyOutcome outcome = DecideAccessKey(layout_, focus ? std::optional<int>(focus->id) : std::nullopt,
                                             static_cast<char>(msg.wParam));
  switch (outcome.action) {
    case KeyAction::None:
      // No control carries it: on to the control and the menu bar (Alt+O), as the dialog manager
      // would pass it after finding nothing either.
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
      return true;
    case KeyAction::Focus:
      focusControl(control(outcome.id));
      return true;
    case KeyAction::Press: {
      HWND button = control(outcome.id);
      focusControl(button);
      // The handler may destroy this window: nothing here touches it afterwards.
      ::SendMessageA(button, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

bool Win32Window::handleKey(MSG& msg) {
  switch (msg.message) {
    case WM_SYSCHAR:
      return accessKey(msg);
    case WM_CHAR: {
      // A plain letter is an access key too where the focused control takes no characters itself
      // (a button), as IsDialogMessage decides it.
      const LRESULT code =
          ::SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) return false;
      return accessKey(msg);
    }
    case WM_KEYDOWN: {
      // Enter presses the focused button, also one the mouse or an access key moved the focus to.
      const Control* focus = focusedControl();
      if (msg.wParam != VK_RETURN || !focus || focus->kind != ControlKind::Button) return false;
      ::SendMessageA(focus->hwnd, BM_CLICK, 0, 0);
      return true;
    }
    default:
      return false;
  }
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return onCommand(wParam, lParam);
    case WM_CLOSE:
      // The form decides: unload, end the program, or nothing. Never DefWindowProc's destroy.
      events_.onClose();
      return 0;
    case WM_CTLCOLOREDIT:
      return onEditColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_PAINT:
      paintLines();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd_, focus)) focus_ = focus;
      } else if (!HIWORD(wParam)) {
        restoreFocus();
      }
      return 0;
    case WM_SETFOCUS:
      restoreFocus();
      return 0;
    case WM_NEXTDLGCTL:
      moveFocus(wParam, lParam);
      return 0;
    default:
      return ::DefWindowProcA(hwnd_, message, wParam, lParam);
  }
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->attach(hwnd);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->detach();
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
  // No exception may unwind through the system's frames. The handler may also have destroyed
  // the window and its object, so nothing here touches either afterwards.
  try {
    return self->handleMessage(message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

// The form that a message for this window or one of its controls belongs to; null for any other
// window (a message box, the open-file dialog).
Win32Window* FormOf(HWND hwnd) {
  HWND root = hwnd ? ::GetAncestor(hwnd, GA_ROOT) : nullptr;
  char name[sizeof kFormClass + 1] = {};
  if (!root || !::GetClassNameA(root, name, sizeof name) || std::strcmp(name, kFormClass) != 0)
    return nullptr;
  return reinterpret_cast<Win32Window*>(::GetWindowLongPtrA(root, GWLP_USERDATA));
}

void Pump(MSG& msg) {
  // Access keys and Enter as Windows handles them; then Tab and Shift+Tab as in a dialog box.
  if (msg.message == WM_SYSCHAR || msg.message == WM_CHAR || msg.message == WM_KEYDOWN) {
    Win32Window* form = FormOf(msg.hwnd);
    try {
      if (form && form->handleKey(msg)) return;
    } catch (...) {
      return;  // a control the layout names but the window lacks: the key is dropped
    }
  }
  HWND active = ::GetActiveWindow();
  if (active && ::IsDialogMessageA(active, &msg)) return;
  ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
}

}  // namespace

Win32WindowSystem::Win32WindowSystem() {
  if (HDC screen = ::GetDC(nullptr)) {
    dpiX_ = ::GetDeviceCaps(screen, LOGPIXELSX);
    dpiY_ = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
  }
}

Win32WindowSystem::~Win32WindowSystem() = default;

std::unique_ptr<NativeWindow> Win32WindowSystem::create(const WindowSpec& spec, WindowEvents& events) {
  RegisterFormClass();
  return std::make_unique<Win32Window>(spec, events, dpiX_, dpiY_);
}

void Win32WindowSystem::processPendingEvents() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave it for the message loop to see.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Pump(msg);
  }
}

void Win32WindowSystem::endProgram() { ::ExitProcess(0); }

int Win32WindowSystem::run() {
  MSG msg{};
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) Pump(msg);
  return static_cast<int>(msg.wParam);
}

}  // namespace rs::platform::win32
