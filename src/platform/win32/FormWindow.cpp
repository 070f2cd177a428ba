#include "platform/win32/FormWindow.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/win32/ContextMenu.h"
#include "platform/win32/FindDialog.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Utf16.h"

namespace rs::platform::win32 {

namespace {


// A fixed single border with a minimise box: nothing reacts to a change of size.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Lets the dialog manager (IsDialogMessage) walk into the window's controls.
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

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
      ::AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(item.id), Widen(item.caption).c_str());
      ids.push_back(item.id);
    }
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Widen(menu.caption).c_str());
  }
  return bar;
}

// The frame of that size centred on the screen. The window has no owner, so the centre of its
// owner is the centre of the screen.
RECT Centred(int width, int height) {
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  return {left, top, left + width, top + height};
}

}  // namespace

FormWindow::FormWindow(const WindowSpec& spec, WindowEvents& events, FindDialog& find)
    : events_(events),
      find_(find),
      lines_(spec.lines.begin(), spec.lines.end()),
      caption_(Widen(spec.caption)),
      keys_(spec.controls, controls_) {
  createFrame(spec);
  try {
    controls_ = CreateControls(hwnd(), spec.controls);
    for (const ControlSpec& c : spec.controls) texts_.push_back(Widen(c.caption));
    for (auto& c : controls_)
      if (c.list) lists_.push_back(c.list.get());
    createShortcuts(spec);
  } catch (...) {
    release();
    throw;
  }
}

FormWindow::~FormWindow() { release(); }

void FormWindow::release() {
  if (!hwnd()) return;
  // Whatever still holds a list's rows (a screen reader) gets no more answers from the form.
  for (auto* list : lists_) list->forget();
  find_.ownerGone(hwnd());
  if (shortcuts_) ::DestroyAcceleratorTable(shortcuts_);
  shortcuts_ = nullptr;
  destroy();
}

void FormWindow::show() {
  ::ShowWindow(hwnd(), SW_SHOW);
  ::UpdateWindow(hwnd());
}

bool FormWindow::reset() {
  if (::IsIconic(hwnd())) return false;
  // Only what differs is set: under Wine most of these calls are a round trip to its server.
  const auto setText = [](HWND w, const std::wstring& text) {
    if (Widen(WindowText::Of(w)) != text) ::SetWindowTextW(w, text.c_str());
  };
  if (::IsWindowVisible(hwnd())) ::ShowWindow(hwnd(), SW_HIDE);
  ::KillTimer(hwnd(), 1);
  find_.closeFor(hwnd());
  keys_.forgetFocus();
  menuAsked_ = false;
  setText(hwnd(), caption_);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const FormControl& c = controls_[i];
    if (!::IsWindowEnabled(c.hwnd)) ::EnableWindow(c.hwnd, TRUE);
    if (c.list) {
      c.list->clear();
      continue;
    }
    setText(c.hwnd, texts_[i]);
    if (c.kind == ControlKind::TextField || c.kind == ControlKind::HiddenTextField) {
      ::SendMessageW(c.hwnd, EM_SETSEL, 0, 0);
      ::SendMessageW(c.hwnd, EM_EMPTYUNDOBUFFER, 0, 0);
      ::SendMessageW(c.hwnd, EM_SETMODIFY, FALSE, 0);
    } else if (c.kind == ControlKind::Button &&
               (::GetWindowLongW(c.hwnd, GWL_STYLE) & BS_TYPEMASK) != BS_PUSHBUTTON) {
      // The keys may have made it the default button while it had the focus.
      ::SendMessageW(c.hwnd, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
    }
  }
  // Where a new window opens: centred, in its own size.
  RECT frame{};
  ::GetWindowRect(hwnd(), &frame);
  const RECT centred = Centred(frame.right - frame.left, frame.bottom - frame.top);
  if (centred.left != frame.left || centred.top != frame.top)
    ::SetWindowPos(hwnd(), nullptr, centred.left, centred.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void FormWindow::setCaption(std::string_view text) { ::SetWindowTextW(hwnd(), Widen(text).c_str()); }

WindowText& FormWindow::textOf(int id, ControlKind kind, ControlKind alsoKind) {
  const FormControl& c = ControlWithId(controls_, id);
  if (!c.text || (c.kind != kind && c.kind != alsoKind))
    throw std::invalid_argument("control " + std::to_string(id) + " is not of the kind asked for");
  return *c.text;
}

TextField& FormWindow::textField(int id) { return textOf(id, ControlKind::TextField, ControlKind::HiddenTextField); }
Label& FormWindow::label(int id) { return textOf(id, ControlKind::Label, ControlKind::Label); }
Button& FormWindow::button(int id) { return textOf(id, ControlKind::Button, ControlKind::Button); }

ListBox& FormWindow::listBox(int id) {
  for (auto* list : lists_)
    if (list->id() == id) return *list;
  throw std::invalid_argument("no list with id " + std::to_string(id));
}

// One timer a window; DestroyWindow takes it away with the window.
void FormWindow::startTimer(std::chrono::milliseconds period) {
  ::SetTimer(hwnd(), 1, static_cast<UINT>(period.count()), nullptr);
}

void FormWindow::openFind(std::string_view text, bool matchCase, bool down) {
  find_.open(hwnd(), text, matchCase, down);
}

std::optional<int> FormWindow::popupMenu(std::span<const PopupItem> items) {
  POINT at = menuAt_;
  if (!menuAsked_) {
    // Asked for by the program itself: the window's middle.
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    at = {client.right / 2, client.bottom / 2};
    ::ClientToScreen(hwnd(), &at);
  }
  menuAsked_ = false;
  return ShowPopupMenu(hwnd(), at, items);
}

void FormWindow::createFrame(const WindowSpec& spec) {
  const Dpi& dpi = Dpi::Screen();
  HMENU menu = BuildMenuBar(spec.menus, menuIds_);
  const int clientWidth = dpi.px(spec.clientWidth);
  const int clientHeight = dpi.py(spec.clientHeight);
  RECT rect{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&rect, kFormStyle, menu != nullptr, kFormExStyle);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  try {
    create(kFormExStyle, kFormStyle, spec.caption, Centred(width, height), menu);
  } catch (...) {
    if (menu) ::DestroyMenu(menu);
    throw;
  }

  // The frame the system really draws (a wrapped menu bar, a theme) may differ from what
  // AdjustWindowRectEx predicted: correct by what is measured.
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  const int dx = clientWidth - (client.right - client.left);
  const int dy = clientHeight - (client.bottom - client.top);
  if (dx != 0 || dy != 0) {
    const RECT frame = Centred(width + dx, height + dy);
    ::SetWindowPos(hwnd(), nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void FormWindow::createShortcuts(const WindowSpec& spec) {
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
  shortcuts_ = ::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
  if (!shortcuts_) throw std::runtime_error("cannot create the window's keys");
}

bool FormWindow::handleShortcut(MSG& msg) {
  return shortcuts_ && ::TranslateAcceleratorW(hwnd(), shortcuts_, &msg);
}

LRESULT FormWindow::onCommand(WPARAM wParam, LPARAM lParam) {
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
LRESULT FormWindow::onContextMenu(HWND from, LPARAM lParam) {
  for (auto* list : lists_) {
    if (list->hwnd() != from) continue;
    const MenuRequest request = ListMenuRequest(from, lParam);
    menuAt_ = request.at;
    menuAsked_ = true;
    // The handlers may destroy this window: from here on only locals are touched.
    WindowEvents& events = events_;
    const int id = list->id();
    if (lParam != -1) ::SetFocus(from);
    if (request.clickedRow && list->selection() != request.clickedRow) {
      list->select(*request.clickedRow);
      events.onCommand(id);
    }
    events.onContextMenu(id);
    return 0;
  }
  return defaultMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(from), lParam);
}

bool FormWindow::placedKey(const MSG& msg) {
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

LRESULT FormWindow::onEditColour(HDC dc, HWND edit) {
  for (const auto& c : controls_) {
    if (c.hwnd != edit || c.background == SysColour::Default) continue;
    const int index = SystemColourIndex(c.background);
    ::SetBkColor(dc, ::GetSysColor(index));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(index));
  }
  return defaultMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
}

void FormWindow::paintLines() {
  const Dpi& dpi = Dpi::Screen();
  PaintDc dc(hwnd());
  for (const LineSpec& line : lines_) {
    Pen pen(PS_SOLID, 1, ::GetSysColor(SystemColourIndex(line.colour)));
    SelectedObject selected(dc.get(), pen.get());
    ::MoveToEx(dc.get(), dpi.px(line.x1), dpi.py(line.y1), nullptr);
    ::LineTo(dc.get(), dpi.px(line.x2), dpi.py(line.y2));
  }
}

LRESULT FormWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto found = find_.ownerMessage(hwnd(), events_, message, lParam)) return *found;
  switch (message) {
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
      if (auto answer = ListParentMessage(hwnd(), lists_, message, wParam, lParam)) return *answer;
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
      keys_.onActivate(hwnd(), wParam);
      if (LOWORD(wParam) != WA_INACTIVE) events_.onActivate();
      return 0;
    case WM_TIMER:
      events_.onTimer();
      return 0;
    case WM_SETFOCUS:
      keys_.restoreFocus(hwnd());
      return 0;
    case WM_NEXTDLGCTL:
      keys_.moveFocus(hwnd(), wParam, lParam);
      return 0;
    default:
      break;
  }
  return defaultMessage(message, wParam, lParam);
}

}  // namespace rs::platform::win32
