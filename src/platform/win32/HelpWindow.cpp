#include "platform/win32/HelpWindow.h"

#include <algorithm>
#include <string>

#include "platform/win32/Gdi.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

namespace {

constexpr int kIconId = 1;
constexpr int kTextId = 100;
// As many lines as fit a small laptop screen at any scaling; the rest scrolls.
constexpr int kShownLines = 30;

HINSTANCE Instance() { return ::GetModuleHandleA(nullptr); }
HWND Hwnd(std::uintptr_t handle) { return reinterpret_cast<HWND>(handle); }
HFONT DialogFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

// Escape closes the window from its text, which as a multi-line edit would otherwise keep the
// key; Ctrl+A selects the whole text, which old edit controls do not do by themselves.
LRESULT CALLBACK TextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) noexcept {
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    ::PostMessageA(::GetParent(hwnd), WM_CLOSE, 0, 0);
    return 0;
  }
  if (message == WM_KEYDOWN && wParam == 'A' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
    ::SendMessageA(hwnd, EM_SETSEL, 0, -1);
    return 0;
  }
  // The characters those keys make: no beep.
  if (message == WM_CHAR && (wParam == VK_ESCAPE || wParam == 1 /* Ctrl+A */)) return 0;
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK HelpProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_NCCREATE:
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
      break;
    case WM_SIZE:
      ::MoveWindow(::GetDlgItem(hwnd, kTextId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      ::SetFocus(::GetDlgItem(hwnd, kTextId));
      return 0;
    case WM_CTLCOLORSTATIC:
      // A read-only edit asks as a label does; help text reads best on the window colour.
      ::SetTextColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    case WM_COMMAND:
      // Escape as the dialog manager reports it.
      if (LOWORD(wParam) == IDCANCEL) ::DestroyWindow(hwnd);
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(hwnd);
      return 0;
    case WM_NCDESTROY:
      if (auto* owner = reinterpret_cast<Win32ProgramHelp*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA)))
        owner->forget();
      break;
    default:
      break;
  }
  return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterHelpClass() {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HelpProc;
    wc.hInstance = Instance();
    wc.hIcon = static_cast<HICON>(::LoadImageA(Instance(), MAKEINTRESOURCEA(kIconId), IMAGE_ICON, 0, 0,
                                               LR_DEFAULTSIZE | LR_SHARED));
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kHelpWindowClass;
    return ::RegisterClassExA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

// The text's longest line and its line height in the dialog font, in pixels.
SIZE Measure(const std::string& text) {
  SIZE out{0, 0};
  const WindowDc screen(nullptr);
  const HDC dc = screen.get();
  const SelectedObject font(dc, DialogFont());
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc, &metrics);
  std::size_t start = 0;
  int lines = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    SIZE line{};
    ::GetTextExtentPoint32A(dc, text.data() + start, static_cast<int>(end - start), &line);
    out.cx = std::max(out.cx, line.cx);
    ++lines;
    start = end + 2;
  }
  out.cy = metrics.tmHeight * std::min(lines, kShownLines);
  // Room for one more character, so that no line ever reaches the edge and wraps.
  out.cx += metrics.tmAveCharWidth;
  return out;
}

}  // namespace

Win32ProgramHelp::~Win32ProgramHelp() {
  if (handle_) ::DestroyWindow(Hwnd(handle_));
}

void Win32ProgramHelp::show(std::string_view title, std::string_view text) {
  if (HWND open = Hwnd(handle_); open && ::IsWindow(open)) {
    if (::IsIconic(open)) ::ShowWindow(open, SW_RESTORE);
    ::SetForegroundWindow(open);
    return;
  }
  handle_ = 0;
  if (!RegisterHelpClass()) return;

  const std::string body(text);
  constexpr DWORD style = WS_OVERLAPPEDWINDOW;
  HWND hwnd = ::CreateWindowExA(0, kHelpWindowClass, std::string(title).c_str(), style, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(), this);
  if (!hwnd) return;
  HWND edit = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)),
                                Instance(), nullptr);
  if (!edit) {
    ::DestroyWindow(hwnd);
    return;
  }
  handle_ = reinterpret_cast<std::uintptr_t>(hwnd);
  ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  ::SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
  ::SendMessageA(edit, EM_LIMITTEXT, 0, 0);
  ::SetWindowTextA(edit, body.c_str());
  ::SetWindowSubclass(edit, TextProc, 0, 0);

  // Wide enough for the longest line with the edit's margins, border and scroll bar; as high as
  // kShownLines lines; never larger than the screen's work area, centred on it.
  const SIZE textSize = Measure(body);
  const DWORD margins = static_cast<DWORD>(::SendMessageA(edit, EM_GETMARGINS, 0, 0));
  RECT frame{0, 0,
             textSize.cx + LOWORD(margins) + HIWORD(margins) + ::GetSystemMetrics(SM_CXVSCROLL) +
                 4 * ::GetSystemMetrics(SM_CXEDGE),
             textSize.cy + 4 * ::GetSystemMetrics(SM_CYEDGE)};
  ::AdjustWindowRectEx(&frame, style, FALSE, 0);
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
  const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
  ::SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  ::SetForegroundWindow(hwnd);
  ::SetFocus(edit);
  // The caret at the start, nothing selected.
  ::SendMessageA(edit, EM_SETSEL, 0, 0);
  ::UpdateWindow(hwnd);
}

}  // namespace rs::platform::win32
