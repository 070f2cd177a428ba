// How a hosts-file line ended, so that the lines can be written back byte for byte.
#pragma once

#include <cstdint>
#include <string_view>

namespace rs::hosts {

enum class LineEnd : std::uint8_t { None, CrLf, Lf, Cr };

std::string_view LineEndText(LineEnd end);

}  // namespace rs::hosts
