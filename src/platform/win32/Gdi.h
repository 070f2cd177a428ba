// Scoped holders for what drawing borrows from GDI: a device context, an object selected into one,
// its text colours, a pen. Each gives back what it took on every way out of the scope.
#pragma once

#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

// A window's device context (GetDC); null `window`: the screen's.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// The device context WM_PAINT draws in, validating what it paints.
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~PaintDc() { ::EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;

  HDC get() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// An object selected into a device context, the one it replaced put back afterwards.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (old_) ::SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The background and text colours of a device context's text, the old ones put back afterwards.
class TextColours {
 public:
  TextColours(HDC dc, COLORREF background, COLORREF text)
      : dc_(dc), oldBackground_(::SetBkColor(dc, background)), oldText_(::SetTextColor(dc, text)) {}
  ~TextColours() {
    ::SetTextColor(dc_, oldText_);
    ::SetBkColor(dc_, oldBackground_);
  }
  TextColours(const TextColours&) = delete;
  TextColours& operator=(const TextColours&) = delete;

 private:
  HDC dc_;
  COLORREF oldBackground_;
  COLORREF oldText_;
};

// A pen of our own, deleted with its holder: so a holder made after it, selecting it, lets go first.
class Pen {
 public:
  Pen(int style, int width, COLORREF colour) : pen_(::CreatePen(style, width, colour)) {}
  ~Pen() {
    if (pen_) ::DeleteObject(pen_);
  }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  HPEN get() const { return pen_; }

 private:
  HPEN pen_;
};

}  // namespace rs::platform::win32
