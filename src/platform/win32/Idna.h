// International domain names on Win32: the UTF-8 text widened, then IdnToAscii.
#pragma once

#include "platform/Idna.h"

namespace rs::platform::win32 {

class Win32Idna final : public Idna {
 public:
  std::optional<std::string> toAscii(std::string_view name) override;
};

}  // namespace rs::platform::win32
