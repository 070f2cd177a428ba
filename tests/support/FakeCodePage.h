// Code page 1252, Windows' ANSI code page in the West and Wine's default here, worked out natively,
// with lowercase for the scripts the tests type (Latin, Greek, Cyrillic; others have no case here).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/CodePage.h"

namespace rs::test {

class FakeCodePage final : public platform::CodePage {
 public:
  std::string ansiToUtf8(std::string_view ansi) override;
  std::optional<std::string> utf8ToAnsi(std::string_view utf8) override;
  std::string lowerCase(std::string_view utf8) override;
};

}  // namespace rs::test
