// The clipboard on Win32: a text as CF_TEXT and CF_UNICODETEXT.
#pragma once

#include "platform/Clipboard.h"

namespace rs::platform::win32 {

class Win32Clipboard final : public Clipboard {
 public:
  bool setText(std::uintptr_t owner, std::string_view text) override;
};

}  // namespace rs::platform::win32
