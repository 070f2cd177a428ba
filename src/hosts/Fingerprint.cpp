#include "hosts/Fingerprint.h"

#include <memory>

namespace rs::hosts {

std::optional<Fingerprint> ReadFingerprint(platform::FileSystem& files, const std::string& path) {
  auto opened = files.openRead(path);
  if (!opened.file) return std::nullopt;
  constexpr std::size_t kChunk = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
  Fingerprint print{0, 14695981039346656037ull};
  for (;;) {
    const auto got = opened.file->read(buffer.get(), kChunk);
    if (!got) {
      opened.file->close();
      return std::nullopt;
    }
    if (*got == 0) break;
    for (std::size_t i = 0; i < *got; ++i) {
      print.hash ^= static_cast<unsigned char>(buffer[i]);
      print.hash *= 1099511628211ull;
    }
    print.size += *got;
  }
  opened.file->close();
  return print;
}

}  // namespace rs::hosts
