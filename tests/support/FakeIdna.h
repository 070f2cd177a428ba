// IdnToAscii worked out natively for names typed in UTF-8: the case mapping of the Latin-1, Greek
// and Cyrillic letters, kana and the common ideographs, the characters IDNA prohibits among them,
// and Punycode; and the non-transitional form built on that mapping as the Win32 port builds it on
// the system's. Other characters, which the tests never type, count as having no ASCII form.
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
  std::optional<std::string> toAsciiNonTransitional(std::string_view name) override;

  std::vector<std::string> asked;  // every name given, in order
};

// The ASCII form of a name given as code points: transitional, as toAscii gives it, or not.
std::optional<std::string> FakeAsciiForm(std::u32string_view name, bool nonTransitional);

}  // namespace rs::test
