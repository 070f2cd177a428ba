// The editor at block-list scale under Wine, on the real program: Edit file until the list holds
// every line, against reading the same file whole through the same file port and counting its
// lines, in this process; the program's peak memory with the list shown; and Enter and Delete on
// a line of the big list, on 1M, 5M and 10M lines. Prints the figures, their ratios and a line for
// each goal (Goal.h).
//
//   editor_bench.exe [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Driver.h"
#include "Goal.h"
// After Driver.h, which brings windows.h.
#include <psapi.h>
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "platform/win32/Files.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace edit_ids = app::direct_edit_ids;
using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string BlockList(std::size_t lines) {
  std::string file;
  file.reserve(lines * 36);
  char line[64];
  for (std::size_t i = 0; i < lines; ++i) {
    const int n = std::snprintf(line, sizeof line, "0.0.0.0 ads%07u.tracker.example\r\n", static_cast<unsigned>(i));
    file.append(line, static_cast<std::size_t>(n));
  }
  return file;
}

// The baseline: the whole file into one buffer through the program's own file port, and its
// line ends counted.
double ReadAndCount(const std::string& path, std::size_t expectedLines) {
  platform::win32::Win32FileSystem files;
  const auto start = Clock::now();
  auto opened = files.openRead(path);
  if (!opened.file) throw Failure("cannot open " + path);
  const auto size = opened.file->size().value_or(0);
  auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
  std::size_t have = 0;
  while (have < size) {
    const auto got = opened.file->read(bytes.get() + have, static_cast<std::size_t>(size) - have);
    if (!got || *got == 0) break;
    have += *got;
  }
  const auto lines = static_cast<std::size_t>(std::count(bytes.get(), bytes.get() + have, '\n'));
  const double ms = MillisSince(start);
  if (lines != expectedLines) throw Failure("the file read back with a different number of lines");
  return ms;
}

struct Opened {
  std::unique_ptr<Program> program;
  HWND editor;
  double ms;
};

// Starts the program on the file and presses Edit file; returns once the list holds every line.
Opened OpenInEditor(const TempDir& dir, const std::string& hosts, std::size_t lines) {
  setting::Write(hosts);
  auto program = std::make_unique<Program>(dir.path());
  HWND main = program->MainWindow();
  HWND editFile = Item(main, ids::EditFile);
  const auto start = Clock::now();
  PostClick(editFile);
  HWND editor = nullptr;
  const auto end = start + std::chrono::minutes(5);
  for (;;) {
    if (!editor) {
      for (HWND w : program->VisibleWindows())
        if (GetDlgItem(w, edit_ids::List1)) editor = w;
    }
    DWORD_PTR count = 0;
    if (editor && SendMessageTimeoutA(GetDlgItem(editor, edit_ids::List1), LB_GETCOUNT, 0, 0, SMTO_NORMAL, 60000,
                                      &count) &&
        count == lines)
      break;
    if (Clock::now() > end || !program->Running()) throw Failure("the editor did not list the file");
    Sleep(2);
  }
  return {std::move(program), editor, MillisSince(start)};
}

double ClickMs(HWND button) {
  const auto start = Clock::now();
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &ignored)) throw Failure("no answer to a click");
  return MillisSince(start);
}

int Run(int rounds) {
  TempDir dir;
  std::string saved;
  if (auto v = setting::Read(); v && !v->bytes.empty()) saved = v->bytes.substr(0, v->bytes.find('\0'));
  struct Result {
    std::size_t lines, bytes;
    double open, read;
  };
  std::vector<Result> results;
  for (const std::size_t lines : {std::size_t{1'000'000}, std::size_t{5'000'000}, std::size_t{10'000'000}}) {
    const std::string bytes = BlockList(lines);
    const std::string hosts = dir.File("hosts", bytes);
    double open = 1e300, read = 1e300;
    for (int round = 0; round < rounds; ++round) {
      read = std::min(read, ReadAndCount(hosts, lines));
      Opened o = OpenInEditor(dir, hosts, lines);
      open = std::min(open, o.ms);
      const bool last = round == rounds - 1;
      if (last && lines == 5'000'000) {
        // Memory with the whole list shown, then Enter and Delete on a line in its middle.
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        const bool known = GetProcessMemoryInfo(o.program->process(), &memory, sizeof memory);
        const double peakMb = static_cast<double>(memory.PeakWorkingSetSize) / 1e6;
        const double limitMb = 1.5 * static_cast<double>(bytes.size()) / 1e6 + 40;
        if (known && memory.PeakWorkingSetSize > 0)
          bench::GoalAtMost("the program's peak memory, 5M lines listed", peakMb, limitMb, "MB",
                            "1.5x the file + 40 MB");
        else
          bench::GoalLine("the program's peak memory, 5M lines listed", "not reported", "-", "-", false);
        // The same peak as Linux counts it, for the Wine process of this prefix running the program.
        char prefix[MAX_PATH] = {};
        if (GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix)) {
          const UnixResult hwm = RunUnix(std::string("for p in $(pgrep -f ravelstone.exe); do tr '\\0' '\\n' "
                                                     "2>/dev/null </proc/$p/environ | grep -qx 'WINEPREFIX=") +
                                         prefix + "' && grep VmHWM /proc/$p/status; done");
          std::printf("  the Wine process's own count: %s", hwm.output.empty() ? "not found\n" : hwm.output.c_str());
        }

        HWND field = Item(o.editor, edit_ids::Text1);
        SelectItem(o.editor, edit_ids::List1, lines / 2, Millis(60000));
        const double nothing = ClickMs(Item(o.editor, edit_ids::Enter));  // the field is untouched: a no-op
        SetText(field, "0.0.0.0 replaced.example");
        const double enter = ClickMs(Item(o.editor, edit_ids::Enter));
        const double del = ClickMs(Item(o.editor, edit_ids::Delete));
        std::printf("on the 5M-line list: Enter %.1f ms, Delete %.1f ms, a click that changes nothing %.1f ms\n",
                    enter, del, nothing);
        bench::GoalAtMost("Enter on the 5M-line list", enter, 50);
        bench::GoalAtMost("Delete on the 5M-line list", del, 50);
      }
    }
    results.push_back({lines, bytes.size(), open, read});
    const double ratio = open / read;
    std::printf("%zuM lines (%.0f MB), fastest of %d: Edit file to the list holding every line %.0f ms, reading the "
                "file whole and counting its lines %.0f ms: %.2fx\n",
                lines / 1'000'000, static_cast<double>(bytes.size()) / 1e6, rounds, open, read, ratio);
    bench::GoalRatio("Edit file to the full list, " + std::to_string(lines / 1'000'000) + "M lines, vs read + count",
                     open, read, 3);
    if (lines == 10'000'000) {
      bench::GoalAtMost("Edit file to the full list, 10M lines", open, 1500);
      bench::GoalRatio("Edit file to the full list, 10M lines, vs read + count, its own goal", open, read, 1.2);
    }
  }
  bench::GoalRatio("Edit file, 5M lines vs 1M lines", results[1].open, results[0].open, 5);
  if (saved.empty()) setting::Remove();
  else setting::Write(saved);
  return bench::gMissed ? 1 : 0;
}

}  // namespace
}  // namespace rs::e2e

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  try {
    return rs::e2e::Run(rounds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "editor_bench: %s\n", e.what());
    return 2;
  }
}
