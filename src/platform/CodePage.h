// Port for the ANSI code page, in which a hosts file that is not UTF-8 is written, and for the
// system's case rules across every script.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rs::platform {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // Bytes in the ANSI code page as UTF-8. Every byte comes out as some character; a byte the code
  // page leaves out as the system maps it.
  virtual std::string ansiToUtf8(std::string_view ansi) = 0;
  // UTF-8 text in the ANSI code page; nothing when a character of it has no place there. Never a
  // '?' or a look-alike in place of one.
  virtual std::optional<std::string> utf8ToAnsi(std::string_view utf8) = 0;
  // The text in lowercase by the system's rules for every script, for matching without regard to
  // case.
  virtual std::string lowerCase(std::string_view utf8) = 0;
};

}  // namespace rs::platform
