// Add's duplicate scan over block-list sized hosts files with no matching line, against reading
// the same file and counting its line ends with memchr. Prints scan time / baseline time. And the
// scan that also looks for an earlier line giving a new name another number, against the scan
// for the number alone, on 5M lines.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "hosts/entry/AddScan.h"
#include "support/Files.h"

namespace {

using namespace rs;

// Same length as every line's first field, so each line is compared byte by byte.
constexpr const char* kAbsentNumber = "0.0.0.1";
// Names of no line: the first as long as every line's name and alike up to its digits, so each
// line's name is compared too.
const std::vector<std::string> kAbsentNames = {"ads9999999.tracker.example", "www.mysite.test"};
constexpr long kNamesLines = 5'000'000;

std::string HostsFile(long lines, bool lf) {
  static test::TempDir dir;
  static std::map<std::pair<long, bool>, std::string> made;
  auto& path = made[{lines, lf}];
  if (path.empty()) {
    path = dir.file("hosts-" + std::to_string(lines) + (lf ? "-lf" : "-crlf"));
    test::WriteBytes(path, bench::BlockList(lines, lf ? "\n" : "\r\n"));
  }
  return path;
}

void Scan(benchmark::State& state) {
  test::RealFiles files;
  const auto path = HostsFile(state.range(0), state.range(1) != 0);
  for (auto _ : state) {
    auto opened = files.openRead(path);
    const auto result = hosts::ScanForFirstField(*opened.file, kAbsentNumber);
    if (result.found || result.readFailed) state.SkipWithError("the scan did not reach the end");
    benchmark::DoNotOptimize(result.bytes);
  }
}

void ScanWithNames(benchmark::State& state) {
  test::RealFiles files;
  const auto path = HostsFile(state.range(0), state.range(1) != 0);
  for (auto _ : state) {
    auto opened = files.openRead(path);
    const auto result = hosts::ScanForFirstField(*opened.file, kAbsentNumber, kAbsentNames);
    if (result.found || result.readFailed || result.earlier)
      state.SkipWithError("the scan did not reach the end");
    benchmark::DoNotOptimize(result.bytes);
  }
}

void MemchrLines(benchmark::State& state) {
  test::RealFiles files;
  const auto path = HostsFile(state.range(0), state.range(1) != 0);
  const auto buffer = std::make_unique<char[]>(hosts::kScanBufferSize);
  for (auto _ : state) {
    auto opened = files.openRead(path);
    std::size_t count = 0;
    while (const auto got = opened.file->read(buffer.get(), hosts::kScanBufferSize)) {
      if (*got == 0) break;
      const char* p = buffer.get();
      const char* const end = p + *got;
      while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
        ++count;
        ++p;
      }
    }
    benchmark::DoNotOptimize(count);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const long lines : bench::kBlockListSizes) b->Args({lines, 0});
  b->Args({1'000'000L, 1});
  // Other work on the machine slows some runs and not others: the ratio compares the fastest of
  // several runs, taken in random order (see main).
  b->ArgNames({"lines", "lf"})->Unit(benchmark::kMillisecond)->Repetitions(7)->DisplayAggregatesOnly(true);
  b->ComputeStatistics("min",
                       [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
BENCHMARK(Scan)->Apply(Sizes);
BENCHMARK(MemchrLines)->Apply(Sizes);

// Many short rounds rather than a few long ones: the goal is tight, and a busy spell of half a second
// on the machine would spoil a long round of either.
void NamesSize(benchmark::internal::Benchmark* b) {
  b->Args({kNamesLines, 0})->ArgNames({"lines", "lf"})->Unit(benchmark::kMillisecond);
  b->Repetitions(21)->MinTime(0.1);
  b->DisplayAggregatesOnly(true)->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
BENCHMARK(Scan)->Apply(NamesSize);
BENCHMARK(ScanWithNames)->Apply(NamesSize);

// Keeps each benchmark's fastest CPU time so the ratios can be printed once all have run. In
// colour only on a terminal: the library's own --benchmark_color applies to its default reporter.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  // Debian's libbenchmark is built without NDEBUG, so its context ends in a warning that it was
  // built as DEBUG. That build only keeps the library's own checks between runs; the loops timed
  // here are this program's, built optimised. The warning is replaced by that explanation.
  bool ReportContext(const Context& context) override {
    std::ostringstream out;
    std::ostream& err = GetErrorStream();
    SetErrorStream(&out);
    const bool ok = ConsoleReporter::ReportContext(context);
    SetErrorStream(&err);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.find("built as DEBUG") != std::string::npos)
        line = "note: the benchmark library is Debian's, built with its checks on (it says \"DEBUG\"); "
               "the code timed here is built optimised";
      err << line << '\n';
    }
    return ok;
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" && !run.error_occurred)
        times[run.run_name.str()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // Runs of the scan and of its baseline take turns, so a busy spell hits both alike.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The goal: on a million lines, the scan within twice the plain line count.
  for (const auto& [name, scan] : reporter.times) {
    if (name.rfind("Scan/", 0) != 0) continue;
    const auto base = reporter.times.find("MemchrLines/" + name.substr(5));
    if (base == reporter.times.end() || base->second <= 0) continue;
    long lines = 0;
    int lf = 0;
    std::sscanf(name.c_str(), "Scan/lines:%ld/lf:%d", &lines, &lf);
    std::printf("add scan / memchr line count, %7ld lines, %-5s: %.2fx\n", lines, lf ? "LF" : "CR LF",
                scan / base->second);
    if (lines >= 1'000'000)
      bench::GoalRatio(std::string("Add's scan, 1M lines ") + (lf ? "LF" : "CR LF") + ", vs memchr line count",
                       scan, base->second, 2.0);
  }
  // The goal: looking for the names too keeps Add on 5M lines within 1.2x of the number alone.
  for (const auto& [name, withNames] : reporter.times) {
    if (name.rfind("ScanWithNames/", 0) != 0) continue;
    const auto alone = reporter.times.find("Scan/" + name.substr(14));
    if (alone == reporter.times.end() || alone->second <= 0) continue;
    bench::GoalRatio("Add's scan with 2 names, 5M lines, vs without", withNames, alone->second, 1.2);
  }
  benchmark::Shutdown();
  return bench::gMissed ? 1 : 0;
}
