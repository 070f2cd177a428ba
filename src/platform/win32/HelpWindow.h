// The program's own help window on Win32: a top-level window of the program's window base holding
// a read-only edit control that wraps the help's paragraphs at the window's width.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/ProgramHelp.h"
#include "platform/win32/WindowBase.h"

namespace rs::platform::win32 {

class HelpWindow final : public WindowBase {
 public:
  // Made and shown beside `beside` (null: none). Throws std::runtime_error when the system cannot.
  HelpWindow(std::string_view title, std::string_view text, HWND beside);
  ~HelpWindow() override = default;

  // To the front and active, restored when it was minimised.
  void bringForward();

  // Escape closes the window; Ctrl+A selects the whole text, which old edit controls do not do by
  // themselves.
  bool handleKey(MSG& msg) override;

 private:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void createText(std::string_view text);
  void setTabStop(std::string_view text);
  void place(HWND beside);

  HWND text_ = nullptr;
};

class Win32ProgramHelp final : public ProgramHelp {
 public:
  Win32ProgramHelp() = default;
  ~Win32ProgramHelp() override;
  Win32ProgramHelp(const Win32ProgramHelp&) = delete;
  Win32ProgramHelp& operator=(const Win32ProgramHelp&) = delete;

  void show(std::string_view title, std::string_view text, std::uintptr_t beside) override;

  // The open window, or 0.
  std::uintptr_t handle() const;

 private:
  // Kept after the window closed itself (Escape, its close button) until the next show.
  std::unique_ptr<HelpWindow> window_;
};

}  // namespace rs::platform::win32
