#include "platform/win32/HelpWindow.h"

#include <algorithm>
#include <string>

#include "platform/win32/Gdi.h"
#include "platform/win32/Utf16.h"

namespace rs::platform::win32 {

namespace {


constexpr int kTextId = 100;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
// A comfortable measure for reading, and as many lines as fit a small laptop screen at any
// scaling; the rest scrolls. Never narrower than kLeastChars beside another window.
constexpr int kLineChars = 64;
constexpr int kLeastChars = 40;
constexpr int kShownLines = 30;
// Room between the keys' column and the column of what they do.
constexpr int kColumnGapChars = 2;

HFONT DialogFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

TEXTMETRICW FontMetrics() {
  TEXTMETRICW metrics{};
  const WindowDc screen(nullptr);
  const SelectedObject font(screen.get(), DialogFont());
  ::GetTextMetricsW(screen.get(), &metrics);
  return metrics;
}

RECT WorkArea() {
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// The lines of `text` (CR LF apart) that hold a tab: what stands before it, the first column.
template <class Each>
void EachFirstColumn(std::string_view text, Each&& each) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) each(start, line.substr(0, tab));
    start = end + 2;
  }
}

}  // namespace

HelpWindow::HelpWindow(std::string_view title, std::string_view text, HWND beside) {
  create(0, kStyle, title, RECT{}, nullptr);
  createText(text);
  place(beside);
  ::ShowWindow(hwnd(), SW_SHOWNORMAL);
  ::SetForegroundWindow(hwnd());
  ::SetFocus(text_);
  // At the start, nothing selected.
  ::SendMessageW(text_, EM_SETSEL, 0, 0);
  ::UpdateWindow(hwnd());
}

void HelpWindow::createText(std::string_view text) {
  // No ES_AUTOHSCROLL: the edit wraps each paragraph at its width, again at each new width.
  text_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0,
                            0, 0, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), Instance(),
                            nullptr);
  if (!text_) throw std::runtime_error("cannot create the help's text");
  ::SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  ::SendMessageW(text_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
  ::SendMessageW(text_, EM_LIMITTEXT, 0, 0);
  ::SetWindowTextW(text_, Widen(text).c_str());
  setTabStop(text);
}

// One tab stop, just past the widest first column. Tab stops are given in dialog units whose size
// in pixels the edit decides itself, so a trial stop measures it first.
void HelpWindow::setTabStop(std::string_view text) {
  std::size_t firstRow = std::string_view::npos;
  int widest = 0;
  {
    const WindowDc dc(text_);
    const SelectedObject font(dc.get(), DialogFont());
    EachFirstColumn(text, [&](std::size_t start, std::string_view column) {
      if (firstRow == std::string_view::npos) firstRow = start;
      const std::wstring wide = Widen(column);
      SIZE size{};
      ::GetTextExtentPoint32W(dc.get(), wide.data(), static_cast<int>(wide.size()), &size);
      widest = std::max<int>(widest, size.cx);
    });
  }
  if (firstRow == std::string_view::npos) return;
  // Where the edit, at a width no row wraps in, puts the first character after the row's tab.
  ::MoveWindow(text_, 0, 0, 0x4000, 0x100, FALSE);
  const std::wstring before = Widen(text.substr(0, firstRow));
  const std::wstring column = Widen(text.substr(firstRow, text.find('\t', firstRow) - firstRow));
  const auto lineStart = static_cast<WPARAM>(before.size());
  const auto afterTab = static_cast<WPARAM>(before.size() + column.size() + 1);
  const auto x = [&](WPARAM at) { return static_cast<short>(LOWORD(::SendMessageW(text_, EM_POSFROMCHAR, at, 0))); };
  constexpr int kTrial = 400;
  int trial = kTrial;
  ::SendMessageW(text_, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&trial));
  const int trialPixels = x(afterTab) - x(lineStart);
  if (trialPixels <= 0) return;
  const int wanted = widest + kColumnGapChars * FontMetrics().tmAveCharWidth;
  int stop = (wanted * kTrial + trialPixels - 1) / trialPixels;
  ::SendMessageW(text_, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
}

// Beside `beside` where the screen has room, else cascaded from it, below its title bar; in either
// case whole on the screen's work area.
void HelpWindow::place(HWND beside) {
  const TEXTMETRICW font = FontMetrics();
  const DWORD margins = static_cast<DWORD>(::SendMessageW(text_, EM_GETMARGINS, 0, 0));
  const auto frameWidth = [&](int chars) {
    RECT frame{0, 0,
               chars * font.tmAveCharWidth + LOWORD(margins) + HIWORD(margins) + ::GetSystemMetrics(SM_CXVSCROLL) +
                   4 * ::GetSystemMetrics(SM_CXEDGE),
               kShownLines * font.tmHeight + 4 * ::GetSystemMetrics(SM_CYEDGE)};
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    return frame;
  };
  const RECT wanted = frameWidth(kLineChars);
  const int least = frameWidth(kLeastChars).right - frameWidth(kLeastChars).left;
  const RECT work = WorkArea();
  int width = std::min<int>(wanted.right - wanted.left, work.right - work.left);
  int height = std::min<int>(wanted.bottom - wanted.top, work.bottom - work.top);

  int x = work.left + (work.right - work.left - width) / 2;
  int y = work.top + (work.bottom - work.top - height) / 2;
  RECT other{};
  if (beside && ::IsWindowVisible(beside) && !::IsIconic(beside) && ::GetWindowRect(beside, &other)) {
    const int right = work.right - other.right, left = other.left - work.left;
    if (right >= least || left >= least) {
      // Level with it, on the side with more room.
      width = std::min(width, std::max(right, left));
      x = right >= least ? other.right : other.left - width;
      y = std::clamp<int>(other.top, work.top, std::max<int>(work.top, work.bottom - height));
    } else {
      // Down and right by a title bar's height, so that the other window's title bar shows.
      const int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYSIZEFRAME);
      x = std::clamp<int>(other.left + step, work.left, std::max<int>(work.left, work.right - width));
      y = std::max<int>(work.top, other.top + step);
      height = std::max<int>(std::min<int>(height, work.bottom - y), std::min<int>(height, 10 * font.tmHeight));
      y = std::min<int>(y, work.bottom - height);
    }
  }
  ::SetWindowPos(hwnd(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void HelpWindow::bringForward() {
  if (::IsIconic(hwnd())) {
    ::ShowWindow(hwnd(), SW_RESTORE);
  } else if (::GetForegroundWindow() != hwnd()) {
    // A window manager (under Wine) keeps its own idea of the active window, and takes a window
    // the program activates as the active one only as the window comes up: so it goes and comes
    // back, where it was.
    ::ShowWindow(hwnd(), SW_HIDE);
    ::ShowWindow(hwnd(), SW_SHOW);
  }
  ::SetForegroundWindow(hwnd());
  ::SetFocus(text_);
}

bool HelpWindow::handleKey(MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    ::PostMessageW(hwnd(), WM_CLOSE, 0, 0);
    return true;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
    ::SendMessageW(text_, EM_SETSEL, 0, -1);
    return true;
  }
  // The character Ctrl+A makes: no beep.
  return msg.message == WM_CHAR && msg.wParam == 1;
}

LRESULT HelpWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // The edit wraps its paragraphs again at the new width.
      if (text_) ::MoveWindow(text_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (text_) ::SetFocus(text_);
      return 0;
    case WM_CTLCOLORSTATIC:
      // A read-only edit asks as a label does; help text reads best on the window colour.
      ::SetTextColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    case WM_COMMAND:
      // The text is only read: the edit's caret, made each time it takes the focus, never shows.
      if (HIWORD(wParam) == EN_SETFOCUS && reinterpret_cast<HWND>(lParam) == text_) ::HideCaret(text_);
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(hwnd());
      return 0;
    default:
      break;
  }
  return defaultMessage(message, wParam, lParam);
}

Win32ProgramHelp::~Win32ProgramHelp() = default;

std::uintptr_t Win32ProgramHelp::handle() const {
  return window_ ? reinterpret_cast<std::uintptr_t>(window_->hwnd()) : 0;
}

void Win32ProgramHelp::show(std::string_view title, std::string_view text, std::uintptr_t beside) {
  if (window_ && window_->hwnd()) {
    window_->bringForward();
    return;
  }
  window_.reset();
  try {
    window_ = std::make_unique<HelpWindow>(title, text, reinterpret_cast<HWND>(beside));
  } catch (const std::exception&) {
    // No help window: nothing else changes.
    window_.reset();
  }
}

}  // namespace rs::platform::win32
