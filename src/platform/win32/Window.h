// Real windows from the layout tables: one top-level window per WindowSpec, its controls in tab
// order, its menu bar, and the message loop that gives them Tab and Alt+letter navigation.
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
  int dpiX() const { return dpiX_; }
  int dpiY() const { return dpiY_; }

 private:
  // One Find dialog for every window: the message loop hands it its keys.
  std::unique_ptr<FindDialog> find_;
  int dpiX_ = 96;
  int dpiY_ = 96;
};

}  // namespace rs::platform::win32
