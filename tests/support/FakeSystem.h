// The Windows directory, the version resource and the shell, scripted.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/System.h"
#include "platform/Version.h"

namespace rs::test {

class FakeSystemInfo final : public platform::SystemInfo {
 public:
  unsigned GetWindowsDirectoryA(char* buffer, unsigned size) override {
    ++calls;
    if (!windowsDir) return 0;
    const auto n = static_cast<unsigned>(windowsDir->size());
    if (n + 1 > size) return n + 1;
    std::memcpy(buffer, windowsDir->data(), n);
    buffer[n] = '\0';
    return n;
  }
  platform::Version programVersion() override { return version; }

  std::optional<std::string> windowsDir;  // nothing: the call fails
  platform::Version version{RAVELSTONE_VERSION_MAJOR, RAVELSTONE_VERSION_MINOR, RAVELSTONE_VERSION_BUILD,
                            RAVELSTONE_VERSION_REVISION};
  int calls = 0;
};

class FakeShell final : public platform::Shell {
 public:
  struct Call {
    std::uintptr_t owner;
    std::optional<std::string> operation, file, parameters, directory;
    int show;
  };
  std::intptr_t ShellExecuteA(std::uintptr_t owner, const char* operation, const char* file, const char* parameters,
                              const char* directory, int showCommand) override {
    auto opt = [](const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; };
    calls.push_back({owner, opt(operation), opt(file), opt(parameters), opt(directory), showCommand});
    return 42;
  }
  std::vector<Call> calls;
};

}  // namespace rs::test
