// The clipboard, as a string a test reads.
#pragma once

#include <optional>
#include <string>

#include "platform/Clipboard.h"

namespace rs::test {

class FakeClipboard final : public platform::Clipboard {
 public:
  bool setText(std::uintptr_t, std::string_view text) override {
    ++calls;
    if (fails) return false;
    this->text = std::string(text.substr(0, text.find('\0')));
    return true;
  }

  std::optional<std::string> text;  // none until something was copied
  bool fails = false;
  int calls = 0;
};

}  // namespace rs::test
