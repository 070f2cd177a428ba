// IdnToAscii worked out natively for names typed in UTF-8: the case mapping of the Latin-1 and
// Cyrillic letters, kana and the common ideographs, the characters IDNA prohibits among them, and
// Punycode. Other characters, which the tests never type, count as having no ASCII form.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Idna.h"

namespace rs::test {

class FakeIdna final : public platform::Idna {
 public:
  std::optional<std::string> toAscii(std::string_view name) override;

  std::vector<std::string> asked;  // every name given, in order
};

// RFC 3492's encoding of one label's code points, without the "xn--" in front.
std::string Punycode(const std::vector<char32_t>& label);

}  // namespace rs::test
