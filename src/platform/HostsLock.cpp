#include "platform/HostsLock.h"

#include <cstdint>
#include <cstdio>

namespace rs::platform {

std::string HostsLockName(std::string_view loweredFullPath) {
  // FNV-1a, 64 bits: stable across runs and builds, which std::hash need not be.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : loweredFullPath) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("Local\\Ravelstone.hosts.") + hex;
}

}  // namespace rs::platform
