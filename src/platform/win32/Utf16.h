// Text inside the program is UTF-8; Windows' W calls take UTF-16. These two are the one place the
// backend converts between them.
#pragma once

#include <string>
#include <string_view>

namespace rs::platform::win32 {

// UTF-8 as UTF-16. A byte that is not part of valid UTF-8 becomes U+FFFD, so nothing of the text
// after it is lost.
std::wstring Widen(std::string_view utf8);

// UTF-16 as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);

}  // namespace rs::platform::win32
