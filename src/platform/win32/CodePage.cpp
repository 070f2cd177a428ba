#include "platform/win32/CodePage.h"

#include "platform/win32/Utf16.h"
#include "platform/win32/Win32.h"

namespace rs::platform::win32 {


namespace {

std::wstring FromAnsi(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int size = static_cast<int>(ansi.size());
  const int n = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, out.data(), n);
  return out;
}

}  // namespace

std::string Win32CodePage::ansiToUtf8(std::string_view ansi) { return Narrow(FromAnsi(ansi)); }

std::optional<std::string> Win32CodePage::utf8ToAnsi(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const std::wstring wide = Widen(utf8);
  const int size = static_cast<int>(wide.size());
  // Without best fit, a character the code page lacks is counted as lost instead of becoming a
  // look-alike; UTF-8's own code page would refuse the flag, but CP_ACP never is it here.
  BOOL lossy = FALSE;
  const int n =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
  if (n <= 0 || lossy) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, nullptr, &lossy);
  // A code page of two-byte characters may still give bytes that read back as something else.
  if (lossy || FromAnsi(out) != wide) return std::nullopt;
  return out;
}

std::string Win32CodePage::lowerCase(std::string_view utf8) {
  std::wstring wide = Widen(utf8);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::wstring lower(wide.size(), L'\0');
  // Lowercasing keeps the length in UTF-16 under the invariant locale.
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, wide.data(), size, lower.data(), size, nullptr,
                      nullptr, 0) != size)
    return std::string(utf8);
  return Narrow(lower);
}

}  // namespace rs::platform::win32
