#include "platform/win32/Window.h"

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/ContextMenu.h"
#include "platform/win32/FindDialog.h"
#include "platform/win32/FormControl.h"
#include "platform/win32/FormKeys.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/OwnerDataList.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

namespace {

constexpr char kFormClass[] = "RavelstoneForm";
constexpr int kIconId = 1;
// A fixed single border with a minimise box: nothing reacts to a change of size.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Lets the dialog manager (IsDialogMessage) walk into the window's controls.
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
// The window's key table (HACCEL), where the message loop finds it.
constexpr char kShortcutsProp[] = "RavelstoneShortcuts";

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

class Win32Window final : public NativeWindow {
 public:
  Win32Window(const WindowSpec& spec, WindowEvents& events, FindDialog& find, int dpiX, int dpiY)
      : events_(events),
        find_(find),
        dpiX_(dpiX),
        dpiY_(dpiY),
        lines_(spec.lines.begin(), spec.lines.end()),
        keys_(spec.controls, controls_) {
    createFrame(spec);
    try {
      createControls(spec);
      createShortcuts(spec);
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
  std::string caption() const override { return WindowText::Of(hwnd_); }

  TextField& textField(int id) override {
    return textOf(id, ControlKind::TextField, ControlKind::HiddenTextField);
  }
  Label& label(int id) override { return textOf(id, ControlKind::Label, ControlKind::Label); }
  Button& button(int id) override { return textOf(id, ControlKind::Button, ControlKind::Button); }
  ListBox& listBox(int id) override {
    for (const auto& list : lists_)
      if (list->id() == id) return *list;
    throw std::invalid_argument("no list with id " + std::to_string(id));
  }

  // One timer a window; DestroyWindow takes it away with the window.
  void startTimer(std::chrono::milliseconds period) override {
    ::SetTimer(hwnd_, 1, static_cast<UINT>(period.count()), nullptr);
  }

  void openFind(std::string_view text, bool matchCase, bool down) override {
    find_.open(hwnd_, text, matchCase, down);
  }

  std::optional<int> popupMenu(std::span<const PopupItem> items) override {
    POINT at = menuAt_;
    if (!menuAsked_) {
      // Asked for by the program itself: the window's middle.
      RECT client{};
      ::GetClientRect(hwnd_, &client);
      at = {client.right / 2, client.bottom / 2};
      ::ClientToScreen(hwnd_, &at);
    }
    menuAsked_ = false;
    return ShowPopupMenu(hwnd_, at, items);
  }

  std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(hwnd_); }

  // Only ever called by FormProc, which catches whatever this throws.
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The message loop offers each key message here before the dialog manager sees it; true when
  // it was handled (and this window may be gone by then).
  bool handleKey(MSG& msg) { return placedKey(msg) || keys_.handleKey(msg); }
  void detach() { hwnd_ = nullptr; }
  void attach(HWND hwnd) { hwnd_ = hwnd; }

 private:
  WindowText& textOf(int id, ControlKind kind, ControlKind alsoKind) {
    const FormControl& c = ControlWithId(controls_, id);
    if (!c.text || (c.kind != kind && c.kind != alsoKind))
      throw std::invalid_argument("control " + std::to_string(id) + " is not of the kind asked for");
    return *c.text;
  }

  int px(int twips) const { return ToPixels(twips, dpiX_); }
  int py(int twips) const { return ToPixels(twips, dpiY_); }

  void createFrame(const WindowSpec& spec);
  void createControls(const WindowSpec& spec);
  void createShortcuts(const WindowSpec& spec);
  void destroy();
  LRESULT onCommand(WPARAM wParam, LPARAM lParam);
  LRESULT onContextMenu(HWND from, LPARAM lParam);
  bool placedKey(const MSG& msg);
  LRESULT onEditColour(HDC dc, HWND edit);
  void paintLines();

  WindowEvents& events_;
  FindDialog& find_;
  int dpiX_, dpiY_;
  std::vector<LineSpec> lines_;
  std::vector<FormControl> controls_;  // in tab order
  std::vector<std::unique_ptr<OwnerDataList>> lists_;
  FormKeys keys_;
  std::vector<int> menuIds_;
  std::vector<int> shortcutIds_;
  HACCEL shortcuts_ = nullptr;
  // Keys that run their command only with the focus in the right place; the window's key table
  // cannot tell, so the message loop's offer of each key decides.
  struct PlacedKey {
    ACCEL key;
    KeyPlace place;
    int control;
  };
  std::vector<PlacedKey> placedKeys_;
  // Where the context menu being asked for opens.
  POINT menuAt_{};
  bool menuAsked_ = false;
  HWND hwnd_ = nullptr;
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
        style |= WS_VISIBLE | WS_TABSTOP | OwnerDataList::kStyle;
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
    if (c.kind == ControlKind::ListBox) {
      lists_.push_back(std::make_unique<OwnerDataList>(c.id, hwnd));
      controls_.push_back({c.id, c.kind, c.background, hwnd, nullptr});
    } else {
      controls_.push_back({c.id, c.kind, c.background, hwnd, std::make_unique<WindowText>(hwnd)});
    }
  }
}

void Win32Window::createShortcuts(const WindowSpec& spec) {
  if (spec.shortcuts.empty()) return;
  std::vector<ACCEL> table;
  for (const ShortcutSpec& s : spec.shortcuts) {
    ACCEL key{};
    switch (s.key) {
      case Shortcut::CtrlF: key = {FVIRTKEY | FCONTROL, 'F', static_cast<WORD>(s.id)}; break;
      case Shortcut::F3: key = {FVIRTKEY, VK_F3, static_cast<WORD>(s.id)}; break;
      case Shortcut::CtrlZ: key = {FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(s.id)}; break;
      case Shortcut::CtrlC: key = {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(s.id)}; break;
    }
    if (s.place != KeyPlace::Anywhere) {
      placedKeys_.push_back({key, s.place, s.control});
      continue;
    }
    table.push_back(key);
    shortcutIds_.push_back(s.id);
  }
  if (table.empty()) return;
  shortcuts_ = ::CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
  if (!shortcuts_) throw std::runtime_error("cannot create the window's keys");
  ::SetPropA(hwnd_, kShortcutsProp, shortcuts_);
}

void Win32Window::destroy() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  // Whatever still holds a list's rows (a screen reader) gets no more answers from the form.
  for (auto& list : lists_) list->forget();
  find_.ownerGone(hwnd);
  ::RemovePropA(hwnd, kShortcutsProp);
  if (shortcuts_) ::DestroyAcceleratorTable(shortcuts_);
  shortcuts_ = nullptr;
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
    // Code 0 is a menu entry, 1 a key of the window's table.
    const auto& ids = code == 0 ? menuIds_ : shortcutIds_;
    for (int known : ids)
      if (known == id && code <= 1) {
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

// A right-click on a list selects the row under it and reports that as a click would, before the
// menu is asked for; the keyboard asks for the selected row's menu.
LRESULT Win32Window::onContextMenu(HWND from, LPARAM lParam) {
  for (auto& owned : lists_) {
    OwnerDataList& list = *owned;
    if (list.hwnd() != from) continue;
    const MenuRequest request = ListMenuRequest(from, lParam);
    menuAt_ = request.at;
    menuAsked_ = true;
    // The handlers may destroy this window: from here on only locals are touched.
    WindowEvents& events = events_;
    const int id = list.id();
    if (lParam != -1) ::SetFocus(from);
    if (request.clickedRow && list.selection() != request.clickedRow) {
      list.select(*request.clickedRow);
      events.onCommand(id);
    }
    events.onContextMenu(id);
    return 0;
  }
  return ::DefWindowProcA(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(from), lParam);
}

bool Win32Window::placedKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || placedKeys_.empty()) return false;
  const auto down = [](int vk) { return ::GetKeyState(vk) < 0; };
  const FormControl* focus = ControlOfHandle(controls_, ::GetFocus());
  for (const PlacedKey& placed : placedKeys_) {
    const ACCEL& key = placed.key;
    if (msg.wParam != key.key || down(VK_CONTROL) != ((key.fVirt & FCONTROL) != 0) ||
        down(VK_SHIFT) != ((key.fVirt & FSHIFT) != 0) || down(VK_MENU) != ((key.fVirt & FALT) != 0))
      continue;
    const bool applies = placed.place == KeyPlace::OutsideTextFields
                             ? !(focus && focus->kind == ControlKind::TextField)
                             : focus && focus->id == placed.control;
    // Elsewhere the key is the focused control's own, as Ctrl+Z is an edit field's undo.
    if (!applies) return false;
    WindowEvents& events = events_;
    events.onCommand(key.cmd);
    return true;
  }
  return false;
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
  PaintDc dc(hwnd_);
  for (const LineSpec& line : lines_) {
    Pen pen(PS_SOLID, 1, ::GetSysColor(SystemColourIndex(line.colour)));
    SelectedObject selected(dc.get(), pen.get());
    ::MoveToEx(dc.get(), px(line.x1), py(line.y1), nullptr);
    ::LineTo(dc.get(), px(line.x2), py(line.y2));
  }
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto found = find_.ownerMessage(hwnd_, events_, message, lParam)) return *found;
  switch (message) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
      if (auto answer = ListParentMessage(hwnd_, lists_, message, wParam, lParam)) return *answer;
      break;
    case WM_COMMAND:
      return onCommand(wParam, lParam);
    case WM_CONTEXTMENU:
      return onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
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
      keys_.onActivate(hwnd_, wParam);
      if (LOWORD(wParam) != WA_INACTIVE) events_.onActivate();
      return 0;
    case WM_TIMER:
      events_.onTimer();
      return 0;
    case WM_SETFOCUS:
      keys_.restoreFocus(hwnd_);
      return 0;
    case WM_NEXTDLGCTL:
      keys_.moveFocus(hwnd_, wParam, lParam);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(hwnd_, message, wParam, lParam);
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

void Pump(FindDialog& find, MSG& msg) {
  // The modeless Find dialog's keys, as in any dialog box.
  if (find.takeKey(msg)) return;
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
  // The active window's own keys (Ctrl+F, F3), before its controls see them.
  if (auto keys = static_cast<HACCEL>(active ? ::GetPropA(active, kShortcutsProp) : nullptr);
      keys && ::TranslateAcceleratorA(active, keys, &msg))
    return;
  if (active && ::IsDialogMessageA(active, &msg)) return;
  ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
}

}  // namespace

Win32WindowSystem::Win32WindowSystem() : find_(std::make_unique<FindDialog>()) {
  if (WindowDc screen(nullptr); screen) {
    dpiX_ = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
    dpiY_ = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
  }
}

Win32WindowSystem::~Win32WindowSystem() = default;

std::unique_ptr<NativeWindow> Win32WindowSystem::create(const WindowSpec& spec, WindowEvents& events) {
  RegisterFormClass();
  return std::make_unique<Win32Window>(spec, events, *find_, dpiX_, dpiY_);
}

void Win32WindowSystem::processPendingEvents() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave it for the message loop to see.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Pump(*find_, msg);
  }
}

void Win32WindowSystem::endProgram() { ::ExitProcess(0); }

int Win32WindowSystem::run() {
  MSG msg{};
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) Pump(*find_, msg);
  return static_cast<int>(msg.wParam);
}

}  // namespace rs::platform::win32
