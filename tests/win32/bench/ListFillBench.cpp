// Showing a block list in the editor's real list: the backend's list setSource, which gives the list
// only the number of rows and draws the ones in view from the source, against the list box fill it
// replaced (a plain list box, redraw off, LB_INITSTORAGE, one LB_ADDSTRING per line), each up to
// the first paint, and the memory each takes. Prints the figures; the goals are in the README.
//
//   listfill_bench.exe [lines] [rounds]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The process's committed private memory (Wine leaves PrivateUsage at 0 but counts this one).
std::size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

void BareFill(HWND list, const std::vector<std::string>& items) {
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::size_t bytes = 0;
  for (const auto& item : items) bytes += item.size() + 1;
  SendMessageA(list, LB_INITSTORAGE, items.size(), static_cast<LPARAM>(bytes));
  for (const auto& item : items) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  std::vector<std::string> items;
  items.reserve(lines);
  char line[64];
  for (std::size_t i = 0; i < lines; ++i) {
    std::snprintf(line, sizeof line, "0.0.0.0 ads%07u.tracker.example", static_cast<unsigned>(i));
    items.emplace_back(line);
  }

  platform::win32::Win32WindowSystem windows;
  Ignore events;
  auto window = windows.create(app::DirectEditLayout(), events);
  HWND hwnd = reinterpret_cast<HWND>(window->handle());
  HWND list = GetDlgItem(hwnd, app::direct_edit_ids::List1);
  // The list box the editor had before, in the same place.
  RECT r{};
  GetWindowRect(list, &r);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
  HWND plain = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd, nullptr, nullptr, nullptr);
  SendMessageA(plain, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  window->show();

  std::size_t asked = 0;
  const platform::ListRows rows = [&](std::size_t i) {
    ++asked;
    return std::string_view(items[i]);
  };
  double source = 1e300, bare = 1e300;
  std::size_t sourceBytes = 0, bareBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    ShowWindow(plain, SW_HIDE);
    ShowWindow(list, SW_SHOW);
    window->listBox(app::direct_edit_ids::List1).clear();
    std::size_t before = PrivateBytes();
    double start = Now();
    asked = 0;
    window->listBox(app::direct_edit_ids::List1).setSource(items.size(), rows);
    UpdateWindow(list);
    source = std::min(source, Now() - start);
    sourceBytes = std::max(sourceBytes, PrivateBytes() - std::min(before, PrivateBytes()));
    if (window->listBox(app::direct_edit_ids::List1).count() != lines) {
      std::printf("listfill_bench: the list does not show every line\n");
      return 2;
    }

    ShowWindow(list, SW_HIDE);
    ShowWindow(plain, SW_SHOW);
    SendMessageA(plain, LB_RESETCONTENT, 0, 0);
    before = PrivateBytes();
    start = Now();
    BareFill(plain, items);
    bare = std::min(bare, Now() - start);
    bareBytes = std::max(bareBytes, PrivateBytes() - std::min(before, PrivateBytes()));
    windows.processPendingEvents();
  }
  std::printf("editor list, %zu lines, fastest of %d rounds to the first paint: from the source %.2f ms (%zu rows "
              "asked for, %.1f MB taken), plain list box filled %.1f ms (%.1f MB taken): %.4fx the time\n",
              lines, rounds, source, asked, static_cast<double>(sourceBytes) / 1e6, bare,
              static_cast<double>(bareBytes) / 1e6, source / bare);
  return 0;
}
