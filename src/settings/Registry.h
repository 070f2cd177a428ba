// The settings store: string values under the program's key, read with the registry's own rules
// (type, size, terminating NUL), plus the Windows directory the rest of the program shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace rs::settings {

inline constexpr std::string_view SettingsKeyPath = "Software\\Orvik\\Ravelstone\\Settings";
inline constexpr std::string_view HostsFileValue = "HostsFile";

// The text before the first NUL, or the whole text when it holds none.
std::string StripAtNull(std::string_view text);

class Registry {
 public:
  explicit Registry(platform::RegistryApi& api) : api_(api) {}

  std::optional<std::string> GetSettingString(platform::RegKey root, std::string_view keyPath,
                                              std::string_view valueName);
  void SaveSettingString(platform::RegKey root, std::string_view keyPath, std::string_view valueName,
                         std::string_view text);
  std::optional<std::string> RegQueryStringValue(platform::RegKey key, std::string_view valueName);

  // The Windows directory as the system reports it, without a trailing backslash.
  std::string WindowsDir;

 private:
  platform::RegistryApi& api_;
};

}  // namespace rs::settings
