// A benchmark's goals, one line each for the table scripts/bench.sh ends with:
//
//   GOAL<tab>what<tab>figure<tab>baseline<tab>goal<tab>met|missed
//
// A goal is one call: GoalRatio for a figure against its baseline in the same run, GoalAtMost
// for a figure against a fixed bound. Plain C++, so the benchmarks under Wine share it.
#pragma once

#include <cstdio>
#include <string>

namespace rs::bench {

// Whether any goal of this program was missed, for its exit status.
inline bool gMissed = false;

// A figure as the table shows it: three significant digits, no exponent.
inline std::string Figure(double value, const char* unit) {
  char text[64];
  const double size = value < 0 ? -value : value;
  const int decimals = size >= 100 ? 0 : size >= 10 ? 1 : size >= 1 ? 2 : size >= 0.01 ? 3 : 5;
  const bool spaced = *unit && std::string(unit) != "x";
  std::snprintf(text, sizeof text, "%.*f%s%s", decimals, value, spaced ? " " : "", unit);
  return text;
}

inline bool GoalLine(const std::string& what, const std::string& figure, const std::string& baseline,
                     const std::string& goal, bool met) {
  gMissed = gMissed || !met;
  std::printf("GOAL\t%s\t%s\t%s\t%s\t%s\n", what.c_str(), figure.c_str(), baseline.c_str(), goal.c_str(),
              met ? "met" : "missed");
  std::fflush(stdout);
  return met;
}

// Met when `figure` is at most `limit` times `baseline`, both in `unit`.
inline bool GoalRatio(const std::string& what, double figure, double baseline, double limit,
                      const char* unit = "ms") {
  const double ratio = baseline > 0 ? figure / baseline : 1e300;
  return GoalLine(what, Figure(figure, unit) + " = " + Figure(ratio, "x"), Figure(baseline, unit),
                  "at most " + Figure(limit, "x"), ratio <= limit);
}

// Met when `figure` is at most `limit`, both in `unit`; `baseline` says what the bound stands for.
inline bool GoalAtMost(const std::string& what, double figure, double limit, const char* unit = "ms",
                       const std::string& baseline = "-") {
  return GoalLine(what, Figure(figure, unit), baseline, "at most " + Figure(limit, unit), figure <= limit);
}

}  // namespace rs::bench
