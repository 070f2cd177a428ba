// The program's own help window on Win32: a plain top-level window holding a read-only edit
// control, in the font the program's other windows use.
#pragma once

#include <cstdint>

#include "platform/ProgramHelp.h"

namespace rs::platform::win32 {

inline constexpr char kHelpWindowClass[] = "RavelstoneHelp";

class Win32ProgramHelp final : public ProgramHelp {
 public:
  Win32ProgramHelp() = default;
  ~Win32ProgramHelp() override;
  Win32ProgramHelp(const Win32ProgramHelp&) = delete;
  Win32ProgramHelp& operator=(const Win32ProgramHelp&) = delete;

  void show(std::string_view title, std::string_view text) override;

  // The open window, or 0.
  std::uintptr_t handle() const { return handle_; }
  // Called by the window as it is destroyed (Escape, its close button).
  void forget() { handle_ = 0; }

 private:
  std::uintptr_t handle_ = 0;
};

}  // namespace rs::platform::win32
