#include "platform/win32/Idna.h"

#include <string>

#include "platform/IdnaForms.h"
#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {

namespace {

std::u32string CodePoints(std::wstring_view utf16) {
  std::u32string out;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t c = utf16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      out += 0x10000 + ((c - 0xD800) << 10) + (char32_t{utf16[++i]} - 0xDC00);
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring Utf16(std::u32string_view text) {
  std::wstring out;
  for (const char32_t c : text) {
    if (c < 0x10000) {
      out += static_cast<wchar_t>(c);
    } else {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::optional<std::string> Transitional(std::wstring_view name) {
  // No name in its ASCII form is longer than 255 characters; a longer one is refused by the call.
  wchar_t ascii[256];
  const int got = ::IdnToAscii(0, name.data(), static_cast<int>(name.size()), ascii, 256);
  if (got <= 0) return std::nullopt;
  std::string result;
  result.reserve(static_cast<std::size_t>(got));
  for (int i = 0; i < got; ++i) {
    if (ascii[i] == L'\0' || ascii[i] > 0x7f) return std::nullopt;
    result += static_cast<char>(ascii[i]);
  }
  return result;
}

// The system's nameprep of a run of a label, as IdnToAscii maps it before its Punycode.
std::optional<std::u32string> SystemNameprep(std::u32string_view run) {
  const std::wstring wide = Utf16(run);
  wchar_t mapped[256];
  const int got = ::IdnToNameprepUnicode(0, wide.data(), static_cast<int>(wide.size()), mapped, 256);
  if (got <= 0) return std::nullopt;
  return CodePoints(std::wstring_view(mapped, static_cast<std::size_t>(got)));
}

}  // namespace

std::optional<std::string> AsciiForm(std::wstring_view name, bool nonTransitional) {
  if (name.empty()) return std::nullopt;
  const auto transitional = Transitional(name);
  if (!transitional || !nonTransitional) return transitional;
  return NonTransitionalAscii(CodePoints(name), *transitional, SystemNameprep);
}

std::optional<std::string> Win32Idna::toAscii(std::string_view name) {
  return AsciiForm(Widen(name), false);
}

std::optional<std::string> Win32Idna::toAsciiNonTransitional(std::string_view name) {
  return AsciiForm(Widen(name), true);
}

}  // namespace rs::platform::win32
