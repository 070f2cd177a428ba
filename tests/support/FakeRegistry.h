// An in-memory registry that keeps the real RegQueryValueExA rules: type and size first, then
// the data, ERROR_MORE_DATA when the buffer is short, values stored byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace rs::test {

class FakeRegistry final : public platform::RegistryApi {
 public:
  struct Value {
    std::uint32_t type;
    std::vector<std::uint8_t> bytes;
  };

  long RegOpenKeyA(platform::RegKey root, std::string_view subKey, platform::RegKey& result) override;
  long RegCreateKeyA(platform::RegKey root, std::string_view subKey, platform::RegKey& result) override;
  long RegQueryValueExA(platform::RegKey key, std::string_view valueName, std::uint32_t* type, std::uint8_t* data,
                        std::uint32_t* size) override;
  long RegSetValueExA(platform::RegKey key, std::string_view valueName, std::uint32_t type,
                      const std::uint8_t* data, std::uint32_t size) override;
  long RegCloseKey(platform::RegKey key) override;

  // Direct access for tests. Key paths are relative to HKEY_CURRENT_USER, compared ignoring case.
  void set(std::string_view keyPath, std::string_view name, std::uint32_t type, std::string_view bytes);
  void setString(std::string_view keyPath, std::string_view name, std::string_view text);  // with its NUL
  const Value* get(std::string_view keyPath, std::string_view name) const;
  bool hasKey(std::string_view keyPath) const;

  bool failWrites = false;
  // Runs after each query, e.g. to change the value between the two reads.
  std::function<void()> afterQuery;
  int openHandles() const { return static_cast<int>(handles_.size()); }
  int setCalls = 0;

 private:
  static std::string fold(std::string_view text);
  std::map<std::string, std::map<std::string, Value>> keys_;  // folded path -> folded name -> value
  std::map<platform::RegKey, std::string> handles_;
  platform::RegKey next_ = 0x100;
};

}  // namespace rs::test
