#include "settings/Registry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rs::settings {

namespace {
// An open key, closed on every way out. The handle may stay null when the open failed; it is
// closed all the same, as the store always has, and the close then simply fails.
class OpenKey {
 public:
  explicit OpenKey(platform::RegistryApi& api) : api_(api) {}
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() { api_.RegCloseKey(handle); }

  platform::RegKey handle = 0;

 private:
  platform::RegistryApi& api_;
};
}  // namespace

std::string StripAtNull(std::string_view text) {
  const auto nul = text.find('\0');
  return std::string(nul == std::string_view::npos ? text : text.substr(0, nul));
}

std::optional<std::string> Registry::GetSettingString(platform::RegKey root, std::string_view keyPath,
                                                      std::string_view valueName) {
  OpenKey key(api_);
  api_.RegOpenKeyA(root, keyPath, key.handle);  // a missing key leaves the handle null and the query fails
  return RegQueryStringValue(key.handle, valueName);
}

std::optional<std::string> Registry::RegQueryStringValue(platform::RegKey key, std::string_view valueName) {
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  if (api_.RegQueryValueExA(key, valueName, &type, nullptr, &size) != platform::kErrorSuccess ||
      type != platform::kRegSz) {
    return std::nullopt;
  }
  // Never a null buffer, not even for an empty value: a null one would turn the read into a second
  // size query, which succeeds even when the value has grown in between.
  std::vector<std::uint8_t> buffer(std::max<std::uint32_t>(size, 1), ' ');
  std::uint32_t ignoredType = 0;
  if (api_.RegQueryValueExA(key, valueName, &ignoredType, buffer.data(), &size) != platform::kErrorSuccess) {
    return std::nullopt;  // e.g. the value grew between the two queries
  }
  // Only the bytes delivered count, so a value that shrank between the queries leaves no padding.
  if (size < buffer.size()) buffer.resize(size);
  return StripAtNull(std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
}

void Registry::SaveSettingString(platform::RegKey root, std::string_view keyPath, std::string_view valueName,
                                 std::string_view text) {
  OpenKey key(api_);
  api_.RegCreateKeyA(root, keyPath, key.handle);
  std::string data(text);  // std::string keeps a NUL after its last character
  api_.RegSetValueExA(key.handle, valueName, platform::kRegSz, reinterpret_cast<const std::uint8_t*>(data.c_str()),
                      static_cast<std::uint32_t>(data.size() + 1));
}

}  // namespace rs::settings
