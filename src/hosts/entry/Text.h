// Small text helpers the windows use on what the user typed, and one on what a file starts with.
#pragma once

#include <cstddef>
#include <string_view>

namespace rs::hosts {

// Removes the spaces (and only the spaces) at both ends.
std::string_view TrimSpaces(std::string_view text);

// True when the text holds a CR or an LF, so that written out it would be more than one line.
bool HasLineBreak(std::string_view text);

// How many bytes of a file's start tell whether it is UTF-16.
inline constexpr std::size_t kUnicodeProbe = 64;

// True when a file starting with `start` is in UTF-16, which the system's resolver does not read:
// a byte order mark (FF FE or FE FF), or a NUL in every other byte of its first ones.
bool LooksLikeUtf16(std::string_view start);

}  // namespace rs::hosts
