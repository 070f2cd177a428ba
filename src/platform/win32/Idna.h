// International domain names on Win32: the UTF-8 text widened, then IdnToAscii; the
// non-transitional form from IdnToNameprepUnicode around the characters it would map away.
#pragma once

#include <string_view>

#include "platform/Idna.h"

namespace rs::platform::win32 {

class Win32Idna final : public Idna {
 public:
  std::optional<std::string> toAscii(std::string_view name) override;
  std::optional<std::string> toAsciiNonTransitional(std::string_view name) override;
};

// The ASCII form of a name given in UTF-16: transitional, as IdnToAscii gives it, or not.
std::optional<std::string> AsciiForm(std::wstring_view name, bool nonTransitional);

}  // namespace rs::platform::win32
