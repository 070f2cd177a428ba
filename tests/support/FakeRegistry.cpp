#include "support/FakeRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace rs::test {

std::string FakeRegistry::fold(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

long FakeRegistry::RegOpenKeyA(platform::RegKey root, std::string_view subKey, platform::RegKey& result) {
  if (root != platform::kHkeyCurrentUser) return platform::kErrorInvalidHandle;
  if (!keys_.contains(fold(subKey))) return platform::kErrorFileNotFound;
  result = next_++;
  handles_[result] = fold(subKey);
  return platform::kErrorSuccess;
}

long FakeRegistry::RegCreateKeyA(platform::RegKey root, std::string_view subKey, platform::RegKey& result) {
  if (root != platform::kHkeyCurrentUser) return platform::kErrorInvalidHandle;
  if (failWrites) return 5;  // ERROR_ACCESS_DENIED
  // Every level on the way exists afterwards, as with the real call.
  const std::string path = fold(subKey);
  for (std::size_t pos = path.find('\\'); pos != std::string::npos; pos = path.find('\\', pos + 1))
    keys_[path.substr(0, pos)];
  keys_[path];
  result = next_++;
  handles_[result] = path;
  return platform::kErrorSuccess;
}

long FakeRegistry::RegQueryValueExA(platform::RegKey key, std::string_view valueName, std::uint32_t* type,
                                    std::uint8_t* data, std::uint32_t* size) {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return platform::kErrorInvalidHandle;
  const auto& values = keys_[handle->second];
  auto it = values.find(fold(valueName));
  long rc = platform::kErrorSuccess;
  if (it == values.end()) {
    rc = platform::kErrorFileNotFound;
  } else {
    const Value& v = it->second;
    if (type) *type = v.type;
    const auto needed = static_cast<std::uint32_t>(v.bytes.size());
    if (data) {
      if (!size || *size < needed) {
        rc = platform::kErrorMoreData;
      } else if (needed) {
        std::memcpy(data, v.bytes.data(), needed);
      }
    }
    if (size) *size = needed;
  }
  if (afterQuery) afterQuery();
  return rc;
}

long FakeRegistry::RegSetValueExA(platform::RegKey key, std::string_view valueName, std::uint32_t type,
                                  const std::uint8_t* data, std::uint32_t size) {
  ++setCalls;
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return platform::kErrorInvalidHandle;
  if (failWrites) return 5;
  keys_[handle->second][fold(valueName)] = Value{type, std::vector<std::uint8_t>(data, data + size)};
  return platform::kErrorSuccess;
}

long FakeRegistry::RegCloseKey(platform::RegKey key) {
  return handles_.erase(key) ? platform::kErrorSuccess : platform::kErrorInvalidHandle;
}

void FakeRegistry::set(std::string_view keyPath, std::string_view name, std::uint32_t type, std::string_view bytes) {
  keys_[fold(keyPath)][fold(name)] = Value{type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

void FakeRegistry::setString(std::string_view keyPath, std::string_view name, std::string_view text) {
  std::string bytes(text);
  bytes.push_back('\0');
  set(keyPath, name, platform::kRegSz, bytes);
}

const FakeRegistry::Value* FakeRegistry::get(std::string_view keyPath, std::string_view name) const {
  auto key = keys_.find(fold(keyPath));
  if (key == keys_.end()) return nullptr;
  auto it = key->second.find(fold(name));
  return it == key->second.end() ? nullptr : &it->second;
}

bool FakeRegistry::hasKey(std::string_view keyPath) const { return keys_.contains(fold(keyPath)); }

}  // namespace rs::test
