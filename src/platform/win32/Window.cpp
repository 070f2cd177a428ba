#include "platform/win32/Window.h"

#include <memory>

#include "platform/win32/FindDialog.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/Win32.h"
#include "platform/win32/WindowBase.h"

namespace rs::platform::win32 {

namespace {

void Pump(FindDialog& find, MSG& msg) {
  // The modeless Find dialog's keys, as in any dialog box.
  if (find.takeKey(msg)) return;
  // A window's own keys first: access keys and Enter as Windows handles them in a form, Escape in
  // the help window; then Tab and Shift+Tab as in a dialog box.
  if (msg.message == WM_SYSCHAR || msg.message == WM_CHAR || msg.message == WM_KEYDOWN) {
    WindowBase* window = WindowBase::Of(msg.hwnd);
    try {
      if (window && window->handleKey(msg)) return;
    } catch (...) {
      return;  // a control the layout names but the window lacks: the key is dropped
    }
  }
  HWND active = ::GetActiveWindow();
  // The active window's own keys (Ctrl+F, F3), before its controls see them.
  if (WindowBase* window = WindowBase::Of(active); window && window->hwnd() == active && window->handleShortcut(msg))
    return;
  if (active && ::IsDialogMessageW(active, &msg)) return;
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

}  // namespace

Win32WindowSystem::Win32WindowSystem() : find_(std::make_unique<FindDialog>()) {}

Win32WindowSystem::~Win32WindowSystem() = default;

int Win32WindowSystem::dpiX() const { return Dpi::Screen().x; }
int Win32WindowSystem::dpiY() const { return Dpi::Screen().y; }

std::unique_ptr<NativeWindow> Win32WindowSystem::create(const WindowSpec& spec, WindowEvents& events) {
  return std::make_unique<FormWindow>(spec, events, *find_);
}

void Win32WindowSystem::processPendingEvents() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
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
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) Pump(*find_, msg);
  return static_cast<int>(msg.wParam);
}

}  // namespace rs::platform::win32
