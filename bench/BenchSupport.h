// What the benchmarks share: the block-list hosts files they time, in the sizes they time them at.
#pragma once

#include <cstdio>
#include <string>

namespace rs::bench {

// Hosts file line counts, from a small block list to a large one.
inline constexpr long kBlockListSizes[] = {10'000, 100'000, 1'000'000};

// A block list as such files come: a comment, localhost, then `lines` distinct names sent to
// 0.0.0.0, every line ending in `end`.
inline std::string BlockList(long lines, const char* end) {
  std::string text = std::string("# block list") + end + "127.0.0.1 localhost" + end;
  char line[64];
  for (long i = 0; i < lines; ++i) {
    const int n = std::snprintf(line, sizeof line, "0.0.0.0 ads%07ld.tracker.example%s", i, end);
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace rs::bench
