// The set-up the end-to-end tests share: a hosts file in a folder of the test's own, remembered in
// the registry as an earlier run would have, and the program started on it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Driver.h"

namespace rs::e2e {

inline constexpr const char* kLocalhostHosts = "127.0.0.1 localhost\r\n";

class ProgramOnHostsFile : public ::testing::Test {
 protected:
  // Writes the hosts file, remembers it and starts the program (ending any earlier run); returns
  // once the main window shows.
  void Start(const std::string& bytes = kLocalhostHosts) {
    hosts = dir.File("hosts", bytes);
    setting::Write(hosts);
    program.emplace(dir.path());
    main = program->MainWindow();
  }

  TempDir dir;
  std::string hosts;
  std::optional<Program> program;
  HWND main = nullptr;
};

}  // namespace rs::e2e
