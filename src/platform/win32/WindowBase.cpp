/*
 * Ties a C++ object to its window: the pointer travels through CreateWindowExW's last argument
 * into the window's user data, where the window procedure and Of() find it again. While that link
 * stands, messages go to the object's handleMessage(); without it they go to DefWindowProcW. Both
 * destroy() and WM_NCDESTROY cut the link, so the object and the window may end in either order.
 */
#include "platform/win32/WindowBase.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/win32/Gdi.h"
#include "platform/win32/Utf16.h"

namespace rs::platform::win32 {

namespace {

constexpr wchar_t kClassName[] = L"RavelstoneWindow";
constexpr int kIconId = 1;

HICON LoadProgramIcon(int metricX, int metricY) {
  // Shared: the system owns it, and every window uses the one copy.
  auto icon = static_cast<HICON>(::LoadImageW(Instance(), MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                              ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY),
                                              LR_DEFAULTCOLOR | LR_SHARED));
  // A test program has no icon of its own.
  return icon ? icon : ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512) /* IDI_APPLICATION */);
}

}  // namespace

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

const Dpi& Dpi::Screen() {
  // Measured once, at the first call; without a screen DC the values Dpi starts with stay.
  static const Dpi screen = [] {
    Dpi dpi;
    if (WindowDc dc(nullptr); dc) {
      dpi.x = ::GetDeviceCaps(dc.get(), LOGPIXELSX);
      dpi.y = ::GetDeviceCaps(dc.get(), LOGPIXELSY);
    }
    return dpi;
  }();
  return screen;
}

WindowBase::~WindowBase() { destroy(); }

void WindowBase::create(DWORD exStyle, DWORD style, std::string_view caption, const RECT& rect, HMENU menu) {
  // Runs once for the process, and its outcome is kept: after a failed registration every later
  // create() throws too.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = Instance();
    wc.hIcon = LoadProgramIcon(SM_CXICON, SM_CYICON);
    wc.hIconSm = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    // A system colour given in place of a brush must be its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) throw std::runtime_error("cannot register the window class");
  // The procedure binds the object at WM_NCCREATE, the first message the window gets.
  HWND hwnd = ::CreateWindowExW(exStyle, kClassName, Widen(caption).c_str(), style, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, menu, Instance(),
                                this);
  if (!hwnd) throw std::runtime_error("cannot create the window \"" + std::string(caption) + "\"");
}

void WindowBase::destroy() {
  // The link goes first, so messages sent while the window is torn down reach neither
  // handleMessage() nor onDestroyed(). The destructor relies on this: by then the derived part of
  // the object is gone.
  if (HWND hwnd = handle_.get()) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  handle_.reset();
}

LRESULT WindowBase::defaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(handle_.get(), message, wParam, lParam);
}

WindowBase* WindowBase::Of(HWND hwnd) {
  // A control leads to the top-level window it sits in, so a message for an edit box finds its
  // form's object.
  HWND root = hwnd ? ::GetAncestor(hwnd, GA_ROOT) : nullptr;
  // One character more than the name and its NUL, 18 in all: a longer class name is cut to 17
  // characters and still differs, where 17 would cut it to the 16 that match.
  wchar_t name[std::size(kClassName) + 1] = {};
  if (!root || !::GetClassNameW(root, name, static_cast<int>(std::size(name))) ||
      std::wstring_view(name) != kClassName)
    return nullptr;
  // Only this class keeps a WindowBase in its user data, hence the name check above. Null once the
  // link is cut.
  return reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(root, GWLP_USERDATA));
}

LRESULT CALLBACK WindowBase::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Attached before the message is handled, because defaultMessage() already needs the handle
    // for WM_NCCREATE.
    self->handle_.attach(hwnd);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    // Windows is already destroying the window, so the object gives the handle up instead of
    // destroying it again.
    self->handle_.release();
    try {
      self->onDestroyed();
    } catch (...) {
    }
    // Uses only the procedure's own arguments, since onDestroyed() may have deleted the object.
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // The handler may also have destroyed the window and its object, so nothing here touches either
  // afterwards.
  try {
    return self->handleMessage(message, wParam, lParam);
  } catch (...) {
    // An exception must not cross into Windows, and leaving this noexcept function would end the
    // program; the message counts as handled with 0.
    return 0;
  }
}

}  // namespace rs::platform::win32
