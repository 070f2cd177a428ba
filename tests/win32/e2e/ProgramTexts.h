// Texts the program shows, as a person reads them on the screen.
#pragma once

#include <windows.h>

#include <string>

namespace rs::e2e {

inline constexpr const char* kVersionCaption = "Ravelstone Beta V3.0.11";
inline constexpr const char* kStartupText =
    "Can not locate 'Hosts' file you will have to find it manually. The file should be in your windows "
    "directory. If you find a file named 'hosts.sam' you must rename it 'hosts' (no extension)";

inline std::string WindowsDirectory() {
  char dir[MAX_PATH + 1] = {};
  UINT n = GetWindowsDirectoryA(dir, sizeof dir);
  return std::string(dir, n);
}

}  // namespace rs::e2e
