// The ANSI code page and the case rules on Win32: MultiByteToWideChar, WideCharToMultiByte without
// best fit, and LCMapStringEx.
#pragma once

#include "platform/CodePage.h"

namespace rs::platform::win32 {

class Win32CodePage final : public CodePage {
 public:
  std::string ansiToUtf8(std::string_view ansi) override;
  std::optional<std::string> utf8ToAnsi(std::string_view utf8) override;
  std::string lowerCase(std::string_view utf8) override;
};

}  // namespace rs::platform::win32
