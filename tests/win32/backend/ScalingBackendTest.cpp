// Both windows and the help window at the scalings of current screens (96 to 192 dpi): every
// caption and label fits its control, measured in the control's own font, and the help's table
// of keys keeps its two columns.
//
// Wine reads the screen's dpi once per process, from HKCU\Control Panel\Desktop\LogPixels, so each
// dpi runs the measuring test in a new copy of this program.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DirectEditLayout.h"
#include "app/RavelstoneHelp.h"
#include "app/RavelstoneLayout.h"
#include "platform/win32/HelpWindow.h"
#include "platform/win32/Window.h"
#include "support/Texts.h"

namespace rs {
namespace {

constexpr const char* kDpiVariable = "RAVELSTONE_TEST_DPI";
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

struct NoEvents final : platform::WindowEvents {
  void onCommand(int) override {}
  void onClose() override {}
};

// A caption as it is drawn: an ampersand marks the access key and is not shown.
std::string Drawn(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

SIZE Extent(HDC dc, HFONT font, const std::string& text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  return size;
}

int LineHeight(HDC dc, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  return metrics.tmHeight;
}

HFONT FontOf(HWND control) { return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)); }

SIZE ClientSize(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// The title fits between the window's icon and its caption buttons, in the system's caption font.
void ExpectTitleFits(HWND window) {
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
  HDC dc = GetDC(window);
  const SIZE text = Extent(dc, font, title);
  ReleaseDC(window, dc);
  DeleteObject(font);

  const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  // Close, and minimise and maximise together whenever either is there.
  const int buttons = 1 + ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) ? 2 : 0);
  RECT frame{};
  GetWindowRect(window, &frame);
  const int border = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME);
  const int room = (frame.right - frame.left) - 2 * border - GetSystemMetrics(SM_CXSMICON) -
                   buttons * GetSystemMetrics(SM_CXSIZE);
  EXPECT_LE(text.cx, room) << "title \"" << title << "\"";
  EXPECT_LE(text.cy, GetSystemMetrics(SM_CYCAPTION)) << "title \"" << title << "\"";
}

// Every control of a layout: a button's caption inside its edges and focus frame, a label's on its
// one line, a field high enough for a line of its font.
void ExpectControlsFit(HWND window, const platform::WindowSpec& spec) {
  const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
  for (const platform::ControlSpec& c : spec.controls) {
    HWND control = GetDlgItem(window, c.id);
    ASSERT_NE(control, nullptr) << c.id;
    HFONT font = FontOf(control);
    ASSERT_NE(font, nullptr) << c.id;
    HDC dc = GetDC(control);
    const SIZE text = Extent(dc, font, Drawn(c.caption));
    const int line = LineHeight(dc, font);
    ReleaseDC(control, dc);
    const SIZE room = ClientSize(control);
    const std::string what = "control " + std::to_string(c.id) + " \"" + std::string(c.caption) + "\"";
    switch (c.kind) {
      case platform::ControlKind::Button:
        // The focus frame sits one pixel inside the edges and the text inside the frame.
        EXPECT_LE(text.cx, room.cx - 2 * (edgeX + 1)) << what;
        EXPECT_LE(text.cy, room.cy - 2 * (edgeY + 1)) << what;
        break;
      case platform::ControlKind::Label:
        EXPECT_LE(text.cx, room.cx) << what;
        EXPECT_LE(text.cy, room.cy) << what;
        break;
      case platform::ControlKind::TextField:
        EXPECT_LE(line, room.cy) << what;
        break;
      case platform::ControlKind::HiddenTextField:
      case platform::ControlKind::ListBox:
        break;
    }
  }
}

// Runs only as the child of the test below, at the dpi it set.
TEST(ScalingAtOneDpi, DISABLED_EveryCaptionAndLabelFitsAndTheHelpKeepsItsColumns) {
  char wanted[16] = {};
  ASSERT_TRUE(GetEnvironmentVariableA(kDpiVariable, wanted, sizeof wanted));
  platform::win32::Win32WindowSystem windows;
  ASSERT_EQ(windows.dpiX(), std::atoi(wanted)) << "Wine did not take the dpi from the registry";

  NoEvents events;
  auto main = windows.create(app::RavelstoneLayout(), events);
  main->setCaption(test::kVersionCaption);
  auto editor = windows.create(app::DirectEditLayout(), events);
  for (auto* w : {main.get(), editor.get()}) w->show();
  for (const auto& [window, spec] : {std::pair{main.get(), &app::RavelstoneLayout()},
                                     std::pair{editor.get(), &app::DirectEditLayout()}}) {
    SCOPED_TRACE(std::string(spec->caption));
    HWND hwnd = reinterpret_cast<HWND>(window->handle());
    ExpectTitleFits(hwnd);
    ExpectControlsFit(hwnd, *spec);
  }

  platform::win32::Win32ProgramHelp help;
  const std::string text(app::RavelstoneHelpText());
  help.show(app::kHelpTitle, text, main->handle());
  HWND helpWindow = reinterpret_cast<HWND>(help.handle());
  ASSERT_NE(helpWindow, nullptr);
  ExpectTitleFits(helpWindow);
  HWND edit = FindWindowExA(helpWindow, nullptr, "Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(FontOf(edit), GetStockObject(DEFAULT_GUI_FONT)) << "the system's dialog font";
  // The keys' table in two columns: what each key does starts at the same place, past the key.
  const auto x = [&](std::size_t at) {
    return static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(at), 0)));
  };
  std::vector<int> columns;
  HDC dc = GetDC(edit);
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::size_t tab = text.find('\t', start);
    if (tab >= end) continue;
    const std::string key = text.substr(start, tab - start);
    EXPECT_GT(x(tab + 1), x(start) + Extent(dc, FontOf(edit), key).cx) << "key \"" << key << "\"";
    columns.push_back(x(tab + 1));
  }
  ReleaseDC(edit, dc);
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_TRUE(std::all_of(columns.begin(), columns.end(), [&](int c) { return c == columns[0]; }));
  // Whole on the screen.
  RECT frame{}, work{};
  GetWindowRect(helpWindow, &frame);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
              frame.bottom <= work.bottom);
}

// The desktop's LogPixels for the scope; put back as it was afterwards.
class LogPixels {
 public:
  explicit LogPixels(DWORD dpi) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kDesktopKey, "LogPixels", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
        ERROR_SUCCESS) {
      had_ = true;
      old_ = value;
    }
    Set(dpi);
  }
  ~LogPixels() {
    if (had_) {
      Set(old_);
    } else {
      RegDeleteKeyValueA(HKEY_CURRENT_USER, kDesktopKey, "LogPixels");
    }
  }
  LogPixels(const LogPixels&) = delete;
  LogPixels& operator=(const LogPixels&) = delete;

 private:
  static void Set(DWORD dpi) {
    RegSetKeyValueA(HKEY_CURRENT_USER, kDesktopKey, "LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  bool had_ = false;
  DWORD old_ = 0;
};

// This program again with only the measuring test, at `dpi`; its exit code.
DWORD RunAt(DWORD dpi) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string command = std::string("\"") + self +
                        "\" --gtest_also_run_disabled_tests --gtest_filter=ScalingAtOneDpi.*";
  SetEnvironmentVariableA(kDpiVariable, std::to_string(dpi).c_str());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableA(kDpiVariable, nullptr);
  if (!started) return 0xFFFF;
  DWORD code = 0xFFFE;
  if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 0xFFFE);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

TEST(Scaling, EveryCaptionAndLabelFitsAndTheHelpKeepsItsColumnsFrom96To192Dpi) {
  if (GetEnvironmentVariableA("DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no display";
  for (const DWORD dpi : {96u, 120u, 144u, 192u}) {
    LogPixels scaled(dpi);
    EXPECT_EQ(RunAt(dpi), 0u) << "at " << dpi << " dpi; the child's failures are printed above";
  }
}

}  // namespace
}  // namespace rs
