// Ports for the small system services: Windows directory, version resource, shell open.
#pragma once

#include <cstdint>

namespace rs::platform {

struct Version {
  std::uint16_t major, minor, build, revision;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // Same contract as GetWindowsDirectoryA, in UTF-8: bytes written without the NUL, 0 on failure,
  // or the size needed (NUL included) when the buffer is too small.
  virtual unsigned GetWindowsDirectoryA(char* buffer, unsigned size) = 0;
  // The numbers of the program's version resource.
  virtual Version programVersion() = 0;
};

inline constexpr int kSwShowNormal = 1;

class Shell {
 public:
  virtual ~Shell() = default;
  // Texts in UTF-8; null operation or parameters are passed on as null pointers.
  virtual std::intptr_t ShellExecuteA(std::uintptr_t owner, const char* operation, const char* file,
                                      const char* parameters, const char* directory, int showCommand) = 0;
};

}  // namespace rs::platform
