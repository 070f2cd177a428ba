// The registry port over advapi32's W calls, its text in UTF-8; a RegKey is the HKEY itself.
#pragma once

#include "platform/Registry.h"

namespace rs::platform::win32 {

class Win32Registry final : public RegistryApi {
 public:
  long RegOpenKeyA(RegKey root, std::string_view subKey, RegKey& result) override;
  long RegCreateKeyA(RegKey root, std::string_view subKey, RegKey& result) override;
  long RegQueryValueExA(RegKey key, std::string_view valueName, std::uint32_t* type, std::uint8_t* data,
                        std::uint32_t* size) override;
  long RegSetValueExA(RegKey key, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                      std::uint32_t size) override;
  long RegCloseKey(RegKey key) override;
};

}  // namespace rs::platform::win32
