// The Windows directory, the program's version resource and the shell's open, on Win32.
#pragma once

#include <optional>
#include <string>

#include "platform/System.h"

namespace rs::platform::win32 {

class Win32SystemInfo final : public SystemInfo {
 public:
  unsigned GetWindowsDirectoryA(char* buffer, unsigned size) override;
  // The running program's own version resource; the build's numbers when it has none.
  Version programVersion() override;
};

class Win32Shell final : public Shell {
 public:
  std::intptr_t ShellExecuteA(std::uintptr_t owner, const char* operation, const char* file,
                              const char* parameters, const char* directory, int showCommand) override;
};

// The full path of the running program's own file; nothing when the system cannot say.
std::optional<std::string> ProgramFilePath();

// The file version of a module's VS_FIXEDFILEINFO, or nothing when it carries none. The file is
// mapped only as data: none of its code runs.
std::optional<Version> FileVersionOf(const std::string& path);

}  // namespace rs::platform::win32
