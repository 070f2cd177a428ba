#include "platform/win32/Registry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {


namespace {
HKEY ToHkey(RegKey key) { return reinterpret_cast<HKEY>(key); }

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// RegOpenKeyW and RegCreateKeyW take and give the same things.
long OpenWith(LONG(WINAPI* call)(HKEY, LPCWSTR, PHKEY), RegKey root, std::string_view subKey,
              RegKey& result) {
  const std::wstring path = Widen(subKey);
  HKEY key = nullptr;
  const LONG rc = call(ToHkey(root), path.c_str(), &key);
  result = rc == ERROR_SUCCESS ? reinterpret_cast<RegKey>(key) : 0;
  return rc;
}

// A text value's UTF-16 as UTF-8, its NULs kept; a last odd byte is no character and goes.
LONG ReadText(HKEY key, const std::wstring& name, DWORD& type, std::string& text) {
  std::vector<BYTE> raw;
  for (;;) {
    DWORD size = static_cast<DWORD>(raw.size());
    const LONG rc =
        ::RegQueryValueExW(key, name.c_str(), nullptr, &type, raw.empty() ? nullptr : raw.data(), &size);
    if (rc == ERROR_SUCCESS && (!raw.empty() || size == 0)) {
      raw.resize(size);
      break;
    }
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return rc;
    raw.resize(std::max<DWORD>(size, 2));
  }
  std::wstring wide(raw.size() / 2, L'\0');
  std::copy_n(raw.data(), wide.size() * 2, reinterpret_cast<BYTE*>(wide.data()));
  text = Narrow(wide);
  return ERROR_SUCCESS;
}
}  // namespace

long Win32Registry::RegOpenKeyA(RegKey root, std::string_view subKey, RegKey& result) {
  return OpenWith(::RegOpenKeyW, root, subKey, result);
}

long Win32Registry::RegCreateKeyA(RegKey root, std::string_view subKey, RegKey& result) {
  return OpenWith(::RegCreateKeyW, root, subKey, result);
}

long Win32Registry::RegQueryValueExA(RegKey key, std::string_view valueName, std::uint32_t* type,
                                     std::uint8_t* data, std::uint32_t* size) {
  const std::wstring name = Widen(valueName);
  // DWORD is an unsigned long here, not the port's uint32_t: go through locals.
  DWORD t = 0;
  LONG rc = ::RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, &t, nullptr, nullptr);
  if (rc == ERROR_SUCCESS && IsText(t)) {
    // Text is stored in UTF-16, whichever call wrote it; the sizes the caller sees are its UTF-8's.
    std::string text;
    rc = ReadText(ToHkey(key), name, t, text);
    if (rc == ERROR_SUCCESS && IsText(t)) {
      if (type) *type = t;
      if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
      const auto need = static_cast<std::uint32_t>(text.size());
      const bool fits = !data || *size >= need;
      if (data && fits) std::copy(text.begin(), text.end(), data);
      *size = need;
      return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
    }
  }
  DWORD s = size ? *size : 0;
  rc = ::RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, type ? &t : nullptr, data, size ? &s : nullptr);
  if (type) *type = t;
  if (size) *size = s;
  return rc;
}

long Win32Registry::RegSetValueExA(RegKey key, std::string_view valueName, std::uint32_t type,
                                   const std::uint8_t* data, std::uint32_t size) {
  const std::wstring name = Widen(valueName);
  if (!IsText(type) || !data) return ::RegSetValueExW(ToHkey(key), name.c_str(), 0, type, data, size);
  std::wstring text = Widen(std::string_view(reinterpret_cast<const char*>(data), size));
  // The ANSI call's own rule: a text counted without the NUL that follows it is stored with it.
  if ((size == 0 || data[size - 1] != 0) && data[size] == 0) text.push_back(L'\0');
  const auto bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  // A character after the count that is no NUL, so the W call adds none of its own.
  text.push_back(L'X');
  return ::RegSetValueExW(ToHkey(key), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.data()),
                          bytes);
}

long Win32Registry::RegCloseKey(RegKey key) { return ::RegCloseKey(ToHkey(key)); }

}  // namespace rs::platform::win32
