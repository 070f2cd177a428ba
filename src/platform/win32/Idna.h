// International domain names on Win32: the ANSI text widened, then IdnToAscii.
#pragma once

#include "platform/Idna.h"

namespace rs::platform::win32 {

class Win32Idna final : public Idna {
 public:
  std::optional<std::string> toAscii(std::string_view ansiName) override;
};

}  // namespace rs::platform::win32
