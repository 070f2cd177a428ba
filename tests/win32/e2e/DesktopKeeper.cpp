// Holds the Wine desktop of the test prefix open for a whole test run. Without it the desktop
// closes a second after each test program ends, and the next one starts it again: slowly, and
// with CTest's capture pipe handed down to the desktop process, which keeps CTest waiting.
// Usage: desktop_keeper.exe READY-FILE (written once the desktop is up); ends with wineserver -k.
#include <windows.h>

#include <fstream>

int main(int argc, char** argv) {
  // Any window of this thread makes it a user of the desktop, which then stays open.
  HWND holder = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!holder) return 1;
  if (argc > 1) std::ofstream(argv[1]) << "ready\n";
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
