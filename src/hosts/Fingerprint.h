// What a file holds, in a few words: its length and a hash of its bytes. Tells whether a file is
// still as it was at an earlier moment without keeping a copy of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Files.h"

namespace rs::hosts {

struct Fingerprint {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;  // FNV-1a, 64 bits
  bool operator==(const Fingerprint&) const = default;
};

// Nothing when the file cannot be opened or read to its end.
std::optional<Fingerprint> ReadFingerprint(platform::FileSystem& files, const std::string& path);

}  // namespace rs::hosts
