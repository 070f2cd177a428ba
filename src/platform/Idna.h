// Port for international domain names: the ASCII form that resolvers are asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rs::platform {

class Idna {
 public:
  virtual ~Idna() = default;
  // The ASCII form of a host name typed in any script (UTF-8), as IdnToAscii makes it: labels of
  // ASCII kept as they are, the others case-mapped and Punycode-encoded after "xn--". Nothing when
  // the name has no such form (a character IDNA prohibits, a label that would grow past 63, a
  // byte that is not UTF-8).
  virtual std::optional<std::string> toAscii(std::string_view name) = 0;
  // The form IDNA2008 gives and browsers ask for: the same, but ß, ς, ZWJ and ZWNJ are kept in
  // their labels rather than mapped to ss, σ and nothing (platform/IdnaForms.h). Nothing when the
  // name has no such form.
  virtual std::optional<std::string> toAsciiNonTransitional(std::string_view name) = 0;
};

}  // namespace rs::platform
