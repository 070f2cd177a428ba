// What the benchmarks share: the block-list hosts files they time, in the sizes they time them at,
// and the clock they time them with.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Goal.h"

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

inline double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One figure's rounds.
struct Times {
  std::vector<double> ms;
  double Fastest() const { return *std::min_element(ms.begin(), ms.end()); }
  double Median() const {
    auto sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

// What a benchmark program's exit status reports: a check that failed, a goal that was missed
// (Goal.h).
inline bool gFailed = false;
inline void Expect(bool ok, const char* what) {
  if (!ok) {
    std::printf("FAILED: %s\n", what);
    gFailed = true;
  }
}

}  // namespace rs::bench
