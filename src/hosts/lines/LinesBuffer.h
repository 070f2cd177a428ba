// What the line store's buffer may hold and how it is read and written: shared by its parts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace rs::hosts::lines_buffer {

// Reads and small writes go in pieces of this size: big enough that the calls cost little beside
// the copying.
inline constexpr std::size_t kChunkSize = std::size_t{64} << 10;
// Room kept after the bytes: a last line without its end gets one there when it is saved.
inline constexpr std::size_t kEndRoom = 2;
// The index holds 31-bit offsets (the top bit marks a CR-only end), and an allocation may not
// pass the largest difference of two pointers; a file beyond either is too large to list. A 32-bit
// program never gets a buffer that large anyway.
inline constexpr std::uint64_t kMaxBytes =
    std::min<std::uint64_t>(std::uint64_t{1} << 31,
                            static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) -
    2 * kChunkSize;

}  // namespace rs::hosts::lines_buffer
