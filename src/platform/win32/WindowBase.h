// What every top-level window of the program shares: one window class, one window procedure that
// hands each message to the window's object, the handle owned by the object, the screen's DPI,
// and the keys the message loop offers the window before the dialog manager sees them.
#pragma once

#include <string_view>

#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

HINSTANCE Instance();

// The screen's resolution, as layouts in twips are turned into pixels with (pixels = twips × dpi
// / 1440); read once for the whole run.
struct Dpi {
  int x = 96, y = 96;
  static const Dpi& Screen();
  int px(int twips) const { return twips * x / 1440; }
  int py(int twips) const { return twips * y / 1440; }
};

// A window handle that destroys its window when it goes, unless the window went first.
class WindowHandle {
 public:
  WindowHandle() = default;
  ~WindowHandle() { reset(); }
  WindowHandle(const WindowHandle&) = delete;
  WindowHandle& operator=(const WindowHandle&) = delete;

  HWND get() const { return hwnd_; }
  void attach(HWND hwnd) { hwnd_ = hwnd; }
  // The window is gone already (WM_NCDESTROY): nothing left to destroy.
  void release() { hwnd_ = nullptr; }
  void reset() {
    if (HWND hwnd = hwnd_) {
      hwnd_ = nullptr;
      ::DestroyWindow(hwnd);
    }
  }

 private:
  HWND hwnd_ = nullptr;
};

class WindowBase {
 public:
  WindowBase() = default;
  virtual ~WindowBase();
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  HWND hwnd() const { return handle_.get(); }

  // The object of the program's window that `hwnd` is, or is a control of; null for any other
  // window (a message box, the open-file dialog).
  static WindowBase* Of(HWND hwnd);

  // The message loop offers each key message for this window or one of its controls here first;
  // true when it was handled, and this object may be gone by then.
  virtual bool handleKey(MSG& /*msg*/) { return false; }
  // Then, while this is the active window, its own keys (Ctrl+F, F3) before its controls see them.
  virtual bool handleShortcut(MSG& /*msg*/) { return false; }

 protected:
  // Makes the window, hidden, of the program's one class, with the frame `rect` on the screen.
  // Throws std::runtime_error when the system cannot.
  void create(DWORD exStyle, DWORD style, std::string_view caption, const RECT& rect, HMENU menu);
  // Unbinds the object, then destroys the window: the messages DestroyWindow sends reach only
  // DefWindowProc, never a half-destroyed object.
  void destroy();

  // Only ever called by the window procedure, which catches whatever this throws: no exception
  // unwinds through the system's frames.
  virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  LRESULT defaultMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The window is gone (WM_NCDESTROY), destroyed by the system or by a handler of its own.
  virtual void onDestroyed() {}

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  WindowHandle handle_;
};

}  // namespace rs::platform::win32
