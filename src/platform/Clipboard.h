// Port for the system clipboard.
#pragma once

#include <cstdint>
#include <string_view>

namespace rs::platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces what the clipboard holds by the text, UTF-8, up to its first NUL as any control text,
  // offered as Unicode text (the system makes the ANSI form from it for a program that asks for
  // that). `owner` is a window handle. False when the clipboard cannot be opened or the text not
  // be placed; it then keeps what it held.
  virtual bool setText(std::uintptr_t owner, std::string_view text) = 0;
};

}  // namespace rs::platform
