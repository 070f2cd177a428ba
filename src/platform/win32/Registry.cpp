#include "platform/win32/Registry.h"

#include <string>

#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

namespace {
HKEY ToHkey(RegKey key) { return reinterpret_cast<HKEY>(key); }

// RegOpenKeyA and RegCreateKeyA take and give the same things.
long OpenWith(LONG(WINAPI* call)(HKEY, LPCSTR, PHKEY), RegKey root, std::string_view subKey, RegKey& result) {
  const std::string path(subKey);
  HKEY key = nullptr;
  const LONG rc = call(ToHkey(root), path.c_str(), &key);
  result = rc == ERROR_SUCCESS ? reinterpret_cast<RegKey>(key) : 0;
  return rc;
}
}  // namespace

long Win32Registry::RegOpenKeyA(RegKey root, std::string_view subKey, RegKey& result) {
  return OpenWith(::RegOpenKeyA, root, subKey, result);
}

long Win32Registry::RegCreateKeyA(RegKey root, std::string_view subKey, RegKey& result) {
  return OpenWith(::RegCreateKeyA, root, subKey, result);
}

long Win32Registry::RegQueryValueExA(RegKey key, std::string_view valueName, std::uint32_t* type,
                                     std::uint8_t* data, std::uint32_t* size) {
  const std::string name(valueName);
  // DWORD is an unsigned long here, not the port's uint32_t: go through locals.
  DWORD t = 0;
  DWORD s = size ? *size : 0;
  const LONG rc =
      ::RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, type ? &t : nullptr, data, size ? &s : nullptr);
  if (type) *type = t;
  if (size) *size = s;
  return rc;
}

long Win32Registry::RegSetValueExA(RegKey key, std::string_view valueName, std::uint32_t type,
                                   const std::uint8_t* data, std::uint32_t size) {
  const std::string name(valueName);
  return ::RegSetValueExA(ToHkey(key), name.c_str(), 0, type, data, size);
}

long Win32Registry::RegCloseKey(RegKey key) { return ::RegCloseKey(ToHkey(key)); }

}  // namespace rs::platform::win32
