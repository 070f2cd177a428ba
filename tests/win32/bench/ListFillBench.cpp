// Filling the editor's real list box with a block list's lines: the backend's listAssign against
// a bare fill of the same list box (redraw off, LB_INITSTORAGE, one LB_ADDSTRING per line), taking
// turns in one run. Prints the ratio of the fastest rounds; exits 1 when it is above 1.5.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DirectEditLayout.h"
#include "platform/win32/Window.h"

namespace {

using namespace rs;

struct Ignore final : platform::WindowEvents {
  void onCommand(int) override {}
  void onClose() override {}
};

double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void BareFill(HWND list, const std::vector<std::string>& items) {
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::size_t bytes = 0;
  for (const auto& item : items) bytes += item.size() + 1;
  SendMessageA(list, LB_INITSTORAGE, items.size(), static_cast<LPARAM>(bytes));
  for (const auto& item : items) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<std::string> items;
  items.reserve(lines);
  char line[64];
  for (std::size_t i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "0.0.0.0 ads%07u.tracker.example", static_cast<unsigned>(i));
    items.emplace_back(line);
  }

  platform::win32::Win32WindowSystem windows;
  Ignore events;
  // Hidden, as the editor's list is filled while the window loads, before it shows.
  auto window = windows.create(app::DirectEditLayout(), events);
  HWND list = GetDlgItem(reinterpret_cast<HWND>(window->handle()), app::direct_edit_ids::List1);

  double backend = 1e300, bare = 1e300;
  for (int round = 0; round < rounds; ++round) {
    double start = Now();
    window->listAssign(app::direct_edit_ids::List1, items);
    backend = std::min(backend, Now() - start);
    const std::size_t shown = window->listCount(app::direct_edit_ids::List1);
    start = Now();
    BareFill(list, items);
    bare = std::min(bare, Now() - start);
    if (shown != lines || static_cast<std::size_t>(SendMessageA(list, LB_GETCOUNT, 0, 0)) != lines) {
      std::printf("listfill_bench: the list did not take every line\n");
      return 2;
    }
    windows.processPendingEvents();
  }
  const double ratio = backend / bare;
  std::printf("list box fill, %zu lines, fastest of %d rounds: listAssign %.1f ms, bare LB_ADDSTRING %.1f ms: %.2fx "
              "(goal 1.5x)\n",
              lines, rounds, backend, bare, ratio);
  return ratio <= 1.5 ? 0 : 1;
}
