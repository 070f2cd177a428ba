#include "platform/HostsLock.h"

#include <cstdint>
#include <cstdio>

namespace rs::platform {

std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string HostsLockName(std::string_view loweredFullPath) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(loweredFullPath)));
  return std::string("Local\\Ravelstone.hosts.") + hex;
}

std::string HostsLockName(const FileId& id) {
  char hex[32];
  std::snprintf(hex, sizeof hex, "%08lx-%016llx", static_cast<unsigned long>(id.volumeSerial),
                static_cast<unsigned long long>(id.fileIndex));
  return std::string("Local\\Ravelstone.hosts.") + hex;
}

}  // namespace rs::platform
