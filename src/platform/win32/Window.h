// The window system on Win32: a form's window from its layout table (FormWindow), and the message
// loop that offers each window its keys before the dialog manager gives Tab and the arrows.
#pragma once

#include "platform/Window.h"

namespace rs::platform::win32 {

class FindDialog;

class Win32WindowSystem final : public WindowSystem {
 public:
  Win32WindowSystem();
  ~Win32WindowSystem() override;
  Win32WindowSystem(const Win32WindowSystem&) = delete;
  Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

  std::unique_ptr<NativeWindow> create(const WindowSpec& spec, WindowEvents& events) override;
  void processPendingEvents() override;
  [[noreturn]] void endProgram() override;

  // Runs the message loop until WM_QUIT and returns its exit code.
  int run();

  // Screen resolution in dots per inch, as the twips are turned into pixels with.
  int dpiX() const;
  int dpiY() const;

 private:
  // One Find dialog for every window: the message loop hands it its keys.
  std::unique_ptr<FindDialog> find_;
};

}  // namespace rs::platform::win32
