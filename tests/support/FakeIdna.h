// IdnToAscii worked out natively for names typed in code page 1252: the case mapping of its
// letters, the characters IDNA prohibits among them, and Punycode; and the non-transitional form
// built on that mapping as the Win32 port builds it on the system's. Besides code page 1252, it
// knows the Greek letters and the zero-width joiners, for names given as code points. Other
// characters, which the tests never type, count as having no ASCII form.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Idna.h"

namespace rs::test {

class FakeIdna final : public platform::Idna {
 public:
  std::optional<std::string> toAscii(std::string_view ansiName) override;
  std::optional<std::string> toAsciiNonTransitional(std::string_view ansiName) override;

  std::vector<std::string> asked;  // every name given, in order
};

// The ASCII form of a name given as code points: transitional, as toAscii gives it, or not.
std::optional<std::string> FakeAsciiForm(std::u32string_view name, bool nonTransitional);

}  // namespace rs::test
