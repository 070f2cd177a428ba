// The token's elevation and the "runas" restart, scripted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Elevation.h"

namespace rs::test {

class FakeElevation final : public platform::Elevation {
 public:
  platform::TokenElevation tokenElevationType() override { return type; }
  platform::RunAsResult restartAsAdministrator(std::uintptr_t owner) override {
    restarts.push_back(owner);
    return runAs;
  }

  // Fully elevated, as every process under Wine is: the restart is never offered unless a test asks.
  platform::TokenElevation type = platform::TokenElevation::Full;
  platform::RunAsResult runAs = platform::RunAsResult::Started;
  std::vector<std::uintptr_t> restarts;  // the owner of each restart's prompt
};

}  // namespace rs::test
