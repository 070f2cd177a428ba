// Port for the registry: the entry points the settings store uses, with the rules of their ANSI
// forms, but text in UTF-8: names, and REG_SZ data with sizes counted in its bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace rs::platform {

using RegKey = std::uintptr_t;  // 0 is the null handle
inline constexpr RegKey kHkeyCurrentUser = 0x80000001u;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorMoreData = 234;

class RegistryApi {
 public:
  virtual ~RegistryApi() = default;
  virtual long RegOpenKeyA(RegKey root, std::string_view subKey, RegKey& result) = 0;
  virtual long RegCreateKeyA(RegKey root, std::string_view subKey, RegKey& result) = 0;
  // data may be null to ask for type and size only; size is in: buffer bytes, out: value bytes.
  virtual long RegQueryValueExA(RegKey key, std::string_view valueName, std::uint32_t* type,
                                std::uint8_t* data, std::uint32_t* size) = 0;
  virtual long RegSetValueExA(RegKey key, std::string_view valueName, std::uint32_t type,
                              const std::uint8_t* data, std::uint32_t size) = 0;
  virtual long RegCloseKey(RegKey key) = 0;
};

}  // namespace rs::platform
