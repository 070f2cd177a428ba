#include "platform/win32/Idna.h"

#include <string>

#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

std::optional<std::string> Win32Idna::toAscii(std::string_view ansiName) {
  if (ansiName.empty()) return std::nullopt;
  const int size = static_cast<int>(ansiName.size());
  const int wide = ::MultiByteToWideChar(CP_ACP, 0, ansiName.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring unicode(static_cast<std::size_t>(wide), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, ansiName.data(), size, unicode.data(), wide);
  // No name in its ASCII form is longer than 255 characters; a longer one is refused by the call.
  wchar_t ascii[256];
  const int got = ::IdnToAscii(0, unicode.data(), wide, ascii, 256);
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
