#include "platform/win32/Idna.h"

#include <string>

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

std::optional<std::string> Win32Idna::toAscii(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::wstring unicode = ::platform::win32::Widen(name);
  if (unicode.empty()) return std::nullopt;
  // No name in its ASCII form is longer than 255 characters; a longer one is refused by the call.
  wchar_t ascii[256];
  const int got = ::IdnToAscii(0, unicode.data(), static_cast<int>(unicode.size()), ascii, 256);
  if (got <= 0) return std::nullopt;
  std::string result;
  result.reserve(static_cast<std::size_t>(got));
  for (int i = 0; i < got; ++i) {
    if (ascii[i] == L'\0' || ascii[i] > 0x7f) return std::nullopt;
    result += static_cast<char>(ascii[i]);
  }
  return result;
}

}  // namespace rs::platform::win32
