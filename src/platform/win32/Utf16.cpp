#include "platform/win32/Utf16.h"

#include "platform/Utf8.h"

namespace rs::platform::win32 {

// wchar_t is 16 bits on Windows: the program's own conversion, the same on every system, rather
// than MultiByteToWideChar, whose handling of a faulty sequence differs between Windows and Wine.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring Widen(std::string_view utf8) {
  const std::u16string wide = rs::platform::Utf16FromUtf8(utf8);
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(std::wstring_view utf16) {
  return rs::platform::Utf8FromUtf16(std::u16string(utf16.begin(), utf16.end()));
}

}  // namespace rs::platform::win32
