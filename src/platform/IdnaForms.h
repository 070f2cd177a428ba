// What both Idna ports share: Punycode, and the non-transitional form built around the system's
// (or a model's) nameprep, which only knows the transitional one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rs::platform {

// ß, ς, ZWJ and ZWNJ: IDNA2003 maps them to ss, σ and nothing; IDNA2008 keeps them.
bool IsIdnaDeviation(char32_t c);

// RFC 3492's encoding of one label's code points, without the "xn--" in front.
std::string Punycode(std::u32string_view label);

// Nameprep of a run of a label without deviation characters: case-mapped and normalized as
// IDNA2003 has it; nothing when the run holds a character IDNA prohibits.
using Nameprep = std::function<std::optional<std::u32string>(std::u32string_view)>;

// The non-transitional ASCII form of `name`, given its transitional one. A label without a
// deviation character is the transitional form's; one with them is mapped run by run between
// them, which stay, and Punycode-encoded after "xn--". Nothing when the two forms' labels do not
// pair up, a run cannot be mapped, or a label would grow past 63 characters.
std::optional<std::string> NonTransitionalAscii(std::u32string_view name, std::string_view transitional,
                                                const Nameprep& nameprep);

}  // namespace rs::platform
