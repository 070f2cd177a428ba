// Small helpers the fuzz targets share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/HostsLock.h"

namespace rs::fuzz {

// Stops the run and keeps the input: libFuzzer saves it as a crash artifact.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

#define RS_FUZZ_CHECK(cond) \
  do {                      \
    if (!(cond)) ::rs::fuzz::Fail(#cond); \
  } while (0)

// Decisions derived from the input itself (chunk sizes, which step fails), so every input stays a
// plain hosts file and a crash reproduces from the saved input alone.
class Choices {
 public:
  explicit Choices(std::string_view data) : state_(platform::Fnv1a64(data)) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // A number in [lo, hi].
  std::size_t between(std::size_t lo, std::size_t hi) { return lo + static_cast<std::size_t>(next() % (hi - lo + 1)); }
  // A piece size: mostly tiny, so that line ends fall on every boundary, now and then large.
  std::size_t pieceSize() { return next() % 8 == 0 ? between(1, 4096) : between(1, 7); }

 private:
  std::uint64_t state_;
};

}  // namespace rs::fuzz
