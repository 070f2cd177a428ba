// The editor's Refresh (load) then Save to file on block-list sized hosts files, through its window
// logic and the fake window system, against reading and writing the same bytes with fread and
// fwrite. Prints load+save time / baseline time, and the peak heap of each against the file's size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "hosts/HostsLines.h"
#include "support/Program.h"

// ---- heap accounting: operator new and delete, counted only while a figure is being taken ----

namespace {
bool gCounting = false;
std::int64_t gDelta = 0;  // bytes taken less bytes given back since counting began
std::int64_t gPeak = 0;

void* Take(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (gCounting) {
    gDelta += static_cast<std::int64_t>(malloc_usable_size(p));
    gPeak = std::max(gPeak, gDelta);
  }
  return p;
}

void Give(void* p) noexcept {
  if (p && gCounting) gDelta -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }

namespace {

using namespace rs;
namespace id = app::direct_edit_ids;

// One program per size, with the editor open on its hosts file.
struct Setup {
  explicit Setup(long lines) : hosts(program.dir.file("hosts")), copy(program.dir.file("copy")) {
    const auto text = bench::BlockList(lines, "\r\n");
    bytes = text.size();
    test::WriteBytes(hosts, text);
    program.Remember(hosts);
    program.Start();
    program.MainWindow().click(app::ravelstone_ids::EditFile);
  }
  test::FakeWindow& Editor() { return program.EditorWindow(); }

  test::Program program;
  std::string hosts, copy;
  std::size_t bytes = 0;
};

Setup& For(long lines) {
  static std::map<long, std::unique_ptr<Setup>> made;
  auto& setup = made[lines];
  if (!setup) setup = std::make_unique<Setup>(lines);
  return *setup;
}

void LoadAndSave(Setup& s) {
  s.Editor().click(id::Command1);
  s.Editor().click(id::SaveChange);
}

// The same bytes in and out with the C library; with `durable`, pushed to the disk as Save does.
bool ReadWrite(Setup& s, bool durable) {
  std::FILE* in = std::fopen(s.hosts.c_str(), "rb");
  if (!in) return false;
  std::vector<char> buffer(s.bytes);
  const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
  std::fclose(in);
  std::FILE* out = std::fopen(s.copy.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(buffer.data(), 1, got, out) == got;
  if (durable) ok = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0 && ok;
  return std::fclose(out) == 0 && ok && got == s.bytes;
}

enum Way : long { kWindow, kLinesAlone };

struct Figures {
  double editor = 0, lines = 0, plain = 1e300, durable = 1e300;  // fastest milliseconds
};
std::map<long, Figures> gFigures;

template <class Work>
double Milliseconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration runs the two baselines and then the editor, so a busy spell on the machine hits
// all three alike; the fastest of each is what the ratio compares.
void LoadSave(benchmark::State& state) {
  const long lines = state.range(0);
  const bool window = state.range(1) == kWindow;
  auto& s = For(lines);
  test::RealFiles files;
  hosts::HostsLines alone;
  double fastest = 1e300, plain = 1e300, durable = 1e300;
  bool ok = true;
  for (auto _ : state) {
    plain = std::min(plain, Milliseconds([&] { ok = ReadWrite(s, false) && ok; }));
    durable = std::min(durable, Milliseconds([&] { ok = ReadWrite(s, true) && ok; }));
    const double took = Milliseconds([&] {
      if (window) {
        LoadAndSave(s);
      } else {
        ok = alone.Load(files, s.hosts) == hosts::LoadResult::Read && ok;
        ok = alone.Save(files, s.hosts) == hosts::SaveResult::Saved && ok;
      }
    });
    fastest = std::min(fastest, took);
    state.SetIterationTime(took / 1e3);
  }
  if (window && s.program.directEdit.LineCount != static_cast<std::size_t>(lines) + 2) ok = false;
  if (!ok || !s.program.messageBox.shown.empty()) state.SkipWithError("a load, save, read or write failed");
  auto& figures = gFigures[lines];
  (window ? figures.editor : figures.lines) = fastest;
  figures.plain = std::min(figures.plain, plain);
  figures.durable = std::min(figures.durable, durable);
  state.counters["fastest_ms"] = fastest;
  state.counters["vs_fwrite"] = fastest / plain;
  state.counters["vs_fsync"] = fastest / durable;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const long lines : bench::kBlockListSizes)
    for (const long way : {kWindow, kLinesAlone}) b->Args({lines, way});
  b->ArgNames({"lines", "alone"})->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.5);
}
BENCHMARK(LoadSave)->Apply(Sizes);

// How far the heap rose above where it stood when `work` began, in bytes. Memory given back on
// the way (an earlier list, say) counts against it.
template <class Work>
std::size_t PeakOf(Work&& work) {
  gDelta = gPeak = 0;
  gCounting = true;
  work();
  gCounting = false;
  return static_cast<std::size_t>(gPeak);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\n%8s %6s | %8s %8s %8s %8s | %13s %13s | %6s %6s %6s\n", "lines", "file", "editor", "lines",
              "fread/w", "+fsync", "editor /", "lines /", "editor", "list", "fread/");
  std::printf("%8s %6s | %8s %8s %8s %8s | %6s %6s %6s %6s | %6s %6s %6s\n", "", "MB", "ms", "ms", "ms", "ms", "plain",
              "+fsync", "plain", "+fsync", "heap", "box", "fwrite");
  bool met = !gFigures.empty();
  for (const auto& [lines, f] : gFigures) {
    auto& s = For(lines);
    // The fake list box keeps a copy of the lines, as the real one does in the window system's
    // memory; it is counted apart from the editor's own heap.
    const std::size_t listBox = PeakOf([&] { auto copy = s.Editor().items(id::List1); });
    // From a closed editor, so that no earlier list is in the figure.
    s.Editor().click(id::Exit);
    const std::size_t total = PeakOf([&] {
      s.program.MainWindow().click(app::ravelstone_ids::EditFile);
      s.Editor().click(id::SaveChange);
    });
    const std::size_t baseline = PeakOf([&] { ReadWrite(s, false); });
    const double size = static_cast<double>(s.bytes);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    const double ownHeap = static_cast<double>(total - std::min(total, listBox)) / size;
    met = met && ratio(f.editor, f.durable) <= 3 && ownHeap <= 3;
    std::printf("%8ld %6.1f | %8.2f %8.2f %8.2f %8.2f | %5.2fx %5.2fx %5.2fx %5.2fx | %5.2fx %5.2fx %5.2fx\n", lines,
                size / 1e6, f.editor, f.lines, f.plain, f.durable, ratio(f.editor, f.plain), ratio(f.editor, f.durable),
                ratio(f.lines, f.plain), ratio(f.lines, f.durable), ownHeap,
                static_cast<double>(listBox) / size, static_cast<double>(baseline) / size);
  }
  std::printf(
      "editor: Refresh then Save to file in the window (fake list box included); lines: the same load and save\n"
      "without the window. Times are the fastest iteration of each. Heap: the peak rise during one load and\n"
      "save (or one read and write) per byte of the file; the list box's copy of the lines is shown apart.\n");
  std::printf("goal, load+save within 3x of fread/fwrite with fsync and the editor's heap within 3x the file: %s\n",
              met ? "met" : "missed");
  benchmark::Shutdown();
  return met ? 0 : 1;
}
