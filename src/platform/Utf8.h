// UTF-8, the program's own text, checked and converted to and from UTF-16 by the same rules on
// every system: a fault becomes U+FFFD and never costs the text after it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rs::platform {

// Whether every byte is below 0x80: text that reads the same in UTF-8 and in any ANSI code page.
bool IsAscii(std::string_view bytes);

// Whether the bytes are UTF-8 as the standard defines it: no overlong form, no surrogate, nothing
// past U+10FFFF, no sequence cut short. ASCII is.
bool IsUtf8(std::string_view bytes);

// UTF-8 as UTF-16. Each maximal run of bytes that starts no valid sequence becomes one U+FFFD, and
// the next byte is read afresh, so what follows a fault is kept.
std::u16string Utf16FromUtf8(std::string_view utf8);

// UTF-16 as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view utf16);

}  // namespace rs::platform
