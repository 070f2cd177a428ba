#include "platform/win32/Window.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AccessKeys.h"
#include "platform/win32/ListAccessible.h"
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
// The open Find dialog, if any: modeless, so the message loop hands it its keys. One at a time.
HWND g_findDialog = nullptr;

UINT FindMessage() {
  static const UINT id = ::RegisterWindowMessageA(FINDMSGSTRINGA);
  return id;
}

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
  // A list's source of rows, shared with what answers screen readers for it.
  std::shared_ptr<ListRows> rows = std::make_shared<ListRows>();
};

// A row's text as the list shows it: one line, ending at a NUL as any control text does.
std::string_view Shown(std::string_view row) { return row.substr(0, row.find('\0')); }

class Win32Window final : public NativeWindow {
 public:
  Win32Window(const WindowSpec& spec, WindowEvents& events, int dpiX, int dpiY)
      : events_(events), dpiX_(dpiX), dpiY_(dpiY), lines_(spec.lines.begin(), spec.lines.end()) {
    keepLayout(spec);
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
  std::string caption() const override { return WindowText(hwnd_); }

  std::string text(int id) const override { return WindowText(control(id)); }
  void setText(int id, std::string_view text) override {
    ::SetWindowTextA(control(id), std::string(text).c_str());
  }

  void listSetSource(int id, std::size_t count, ListRows rows) override {
    const Control& c = controlOf(id);
    HWND list = c.hwnd;
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    *c.rows = std::move(rows);
    // The list keeps only the number of rows: no text, no per-row memory.
    if (count > 0 && ::SendMessageA(list, LB_SETCOUNT, count, 0) < 0) {
      *c.rows = nullptr;
      ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
      throw std::bad_alloc();
    }
  }

  void listClear(int id) override {
    const Control& c = controlOf(id);
    ::SendMessageA(c.hwnd, LB_RESETCONTENT, 0, 0);
    *c.rows = nullptr;
  }

  void listInvalidate(int id, std::size_t index) override {
    HWND list = control(id);
    RECT row{};
    if (::SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row)) != LB_ERR)
      ::InvalidateRect(list, &row, TRUE);
  }

  void listRemove(int id, std::size_t index) override {
    ::SendMessageA(control(id), LB_DELETESTRING, index, 0);
  }

  void listSelect(int id, std::size_t index) override {
    // Scrolls the row into view as well.
    ::SendMessageA(control(id), LB_SETCURSEL, index, 0);
  }

  std::size_t listCount(int id) const override {
    const LRESULT n = ::SendMessageA(control(id), LB_GETCOUNT, 0, 0);
    return n == LB_ERR ? 0 : static_cast<std::size_t>(n);
  }

  bool listIsSelected(int id, std::size_t index) const override {
    return ::SendMessageA(control(id), LB_GETSEL, index, 0) > 0;
  }

  std::optional<std::size_t> listSelection(int id) const override {
    const LRESULT selected = ::SendMessageA(control(id), LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return std::nullopt;
    return static_cast<std::size_t>(selected);
  }

  void openFind(std::string_view text, bool matchCase, bool down) override;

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

  HWND control(int id) const { return controlOf(id).hwnd; }
  const Control& controlOf(int id) const {
    for (const auto& c : controls_)
      if (c.id == id) return c;
    throw std::invalid_argument("no control with id " + std::to_string(id));
  }
  const Control* listOf(HWND hwnd) const {
    for (const auto& c : controls_)
      if (c.hwnd == hwnd && c.kind == ControlKind::ListBox) return &c;
    return nullptr;
  }

  int px(int twips) const { return ToPixels(twips, dpiX_); }
  int py(int twips) const { return ToPixels(twips, dpiY_); }

  void keepLayout(const WindowSpec& spec);
  void createFrame(const WindowSpec& spec);
  void createControls(const WindowSpec& spec);
  void createShortcuts(const WindowSpec& spec);
  void destroy();
  LRESULT onCommand(WPARAM wParam, LPARAM lParam);
  LRESULT onEditColour(HDC dc, HWND edit);
  void measureRow(MEASUREITEMSTRUCT& item) const;
  void drawRow(const DRAWITEMSTRUCT& item) const;
  LRESULT typeAhead(HWND list, char typed) const;
  LRESULT onFindMessage(const FINDREPLACEA& find);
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
  std::vector<int> shortcutIds_;
  HACCEL shortcuts_ = nullptr;
  // The Find dialog's state; it must outlive the dialog, which writes into it.
  FINDREPLACEA find_{};
  char findWhat_[256] = {};
  HWND findDialog_ = nullptr;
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
        // Rows drawn here from the form's source (LBS_NODATA keeps no per-row data), and typed
        // letters handed to the window (WM_CHARTOITEM) to find the row.
        style |= WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_NODATA |
                 LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT;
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
    if (c.kind == ControlKind::ListBox) AnswerScreenReaders(hwnd, controls_.back().rows);
  }
}

void Win32Window::createShortcuts(const WindowSpec& spec) {
  if (spec.shortcuts.empty()) return;
  std::vector<ACCEL> table;
  for (const ShortcutSpec& s : spec.shortcuts) {
    switch (s.key) {
      case Shortcut::CtrlF: table.push_back({FVIRTKEY | FCONTROL, 'F', static_cast<WORD>(s.id)}); break;
      case Shortcut::F3: table.push_back({FVIRTKEY, VK_F3, static_cast<WORD>(s.id)}); break;
    }
    shortcutIds_.push_back(s.id);
  }
  shortcuts_ = ::CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
  if (!shortcuts_) throw std::runtime_error("cannot create the window's keys");
  ::SetPropA(hwnd_, kShortcutsProp, shortcuts_);
}

void Win32Window::measureRow(MEASUREITEMSTRUCT& item) const {
  // The height a plain list box gives its rows in the same font.
  HDC dc = ::GetDC(hwnd_);
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(hwnd_, dc);
  item.itemHeight = static_cast<UINT>(metrics.tmHeight);
}

void Win32Window::drawRow(const DRAWITEMSTRUCT& item) const {
  const Control* list = listOf(item.hwndItem);
  if (!list) return;
  RECT rect = item.rcItem;
  // Only the focus moved: toggle its dotted frame.
  if (item.itemAction == ODA_FOCUS) {
    ::DrawFocusRect(item.hDC, &rect);
    return;
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  std::string_view text;
  if (*list->rows && item.itemID != static_cast<UINT>(-1) &&
      item.itemID < static_cast<UINT>(::SendMessageA(item.hwndItem, LB_GETCOUNT, 0, 0)))
    text = Shown((*list->rows)(item.itemID));
  HGDIOBJ oldFont = ::SelectObject(item.hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
  const COLORREF oldBack = ::SetBkColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF oldText = ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // Where a plain list box puts its text: one pixel in, clipped at the row.
  ::ExtTextOutA(item.hDC, rect.left + 1, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, text.data(),
                static_cast<UINT>(std::min<std::size_t>(text.size(), INT_MAX)), nullptr);
  ::SetTextColor(item.hDC, oldText);
  ::SetBkColor(item.hDC, oldBack);
  ::SelectObject(item.hDC, oldFont);
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &rect);
}

// A typed letter moves to the next row that starts with it, either case, round the list, as in a
// plain list box. -2: nothing to move to, and nothing more to do.
LRESULT Win32Window::typeAhead(HWND hwnd, char typed) const {
  const Control* list = listOf(hwnd);
  if (!list || !*list->rows) return -2;
  const auto upper = [](char c) {
    return static_cast<char>(reinterpret_cast<UINT_PTR>(::CharUpperA(reinterpret_cast<LPSTR>(
        static_cast<UINT_PTR>(static_cast<unsigned char>(c))))));
  };
  const char wanted = upper(typed);
  const LRESULT count = ::SendMessageA(hwnd, LB_GETCOUNT, 0, 0);
  // The caret in WM_CHARTOITEM is only 16 bits wide; the list's own answer is not.
  const LRESULT caret = ::SendMessageA(hwnd, LB_GETCARETINDEX, 0, 0);
  for (LRESULT k = 1; k <= count; ++k) {
    const LRESULT i = (std::max<LRESULT>(caret, -1) + k) % count;
    const std::string_view row = (*list->rows)(static_cast<std::size_t>(i));
    if (!row.empty() && row[0] != '\0' && upper(row[0]) == wanted) return i;
  }
  return -2;
}

void Win32Window::openFind(std::string_view text, bool matchCase, bool down) {
  if (findDialog_) {
    ::SetActiveWindow(findDialog_);
    return;
  }
  const std::size_t n = std::min(text.size(), sizeof findWhat_ - 1);
  text.copy(findWhat_, n);
  findWhat_[n] = '\0';
  find_ = {};
  find_.lStructSize = sizeof find_;
  find_.hwndOwner = hwnd_;
  find_.lpstrFindWhat = findWhat_;
  find_.wFindWhatLen = sizeof findWhat_;
  // Hosts lines have no words to speak of: no Match whole word only.
  find_.Flags = FR_HIDEWHOLEWORD | (down ? FR_DOWN : 0) | (matchCase ? FR_MATCHCASE : 0);
  findDialog_ = ::FindTextA(&find_);
  if (!findDialog_) throw std::runtime_error("cannot open the Find dialog");
  g_findDialog = findDialog_;
}

LRESULT Win32Window::onFindMessage(const FINDREPLACEA& find) {
  if (find.Flags & FR_DIALOGTERM) {
    if (g_findDialog == findDialog_) g_findDialog = nullptr;
    findDialog_ = nullptr;
    return 0;
  }
  if (find.Flags & FR_FINDNEXT)
    events_.onFind(find.lpstrFindWhat, (find.Flags & FR_MATCHCASE) != 0, (find.Flags & FR_DOWN) != 0);
  return 0;
}

void Win32Window::destroy() {
  if (!hwnd_) return;
  HWND hwnd = hwnd_;
  // Whatever still holds a list's rows (a screen reader) gets no more answers from the form.
  for (auto& c : controls_) *c.rows = nullptr;
  if (findDialog_ && g_findDialog == findDialog_) g_findDialog = nullptr;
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
  if (message == FindMessage()) return onFindMessage(*reinterpret_cast<const FINDREPLACEA*>(lParam));
  switch (message) {
    case WM_MEASUREITEM:
      if (reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType != ODT_LISTBOX) break;
      measureRow(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      if (reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType != ODT_LISTBOX) break;
      drawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CHARTOITEM:
      return typeAhead(reinterpret_cast<HWND>(lParam), static_cast<char>(LOWORD(wParam)));
    case WM_VKEYTOITEM:
      return -1;  // the list's own handling of arrows, pages, Home and End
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

void Pump(MSG& msg) {
  // The modeless Find dialog's keys, as in any dialog box.
  if (g_findDialog && ::IsDialogMessageA(g_findDialog, &msg)) return;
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
