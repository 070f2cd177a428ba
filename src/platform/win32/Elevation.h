// The process token's elevation and the "runas" restart, on Win32.
#pragma once

#include "platform/Elevation.h"

namespace rs::platform::win32 {

class Win32Elevation final : public Elevation {
 public:
  TokenElevation tokenElevationType() override;
  RunAsResult restartAsAdministrator(std::uintptr_t owner) override;
};

}  // namespace rs::platform::win32
