// The real window backend on the program's own layout tables: sizes from twips, tab order,
// colours, menu, the events it reports, and the list box operations.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "platform/win32/Window.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace main_id = app::ravelstone_ids;
namespace edit_id = app::direct_edit_ids;
using platform::win32::Win32WindowSystem;

struct Recorder final : platform::WindowEvents {
  std::vector<int> commands;
  int closes = 0;
  std::function<void(int)> then;  // runs inside the window's own procedure
  void onCommand(int id) override {
    commands.push_back(id);
    if (then) then(id);
  }
  void onClose() override { ++closes; }
};

class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetEnvironmentVariableA("DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no display";
  }

  std::unique_ptr<platform::NativeWindow> Create(const platform::WindowSpec& spec) {
    return windows.create(spec, events);
  }
  static HWND Hwnd(const platform::NativeWindow& w) { return reinterpret_cast<HWND>(w.handle()); }
  static HWND Item(const platform::NativeWindow& w, int id) { return GetDlgItem(Hwnd(w), id); }
  int Px(int twips) const { return twips * windows.dpiX() / 1440; }
  int Py(int twips) const { return twips * windows.dpiY() / 1440; }

  Win32WindowSystem windows;
  Recorder events;
};

TEST_F(WindowBackend, TheMainWindowMatchesItsLayoutInPixels) {
  auto window = Create(app::RavelstoneLayout());
  HWND hwnd = Hwnd(*window);
  EXPECT_FALSE(window->visible()) << "created hidden";
  EXPECT_EQ(window->caption(), "Ravelstone");

  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, Px(4095));
  EXPECT_EQ(client.bottom, Py(1995));

  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "a fixed border";
  EXPECT_TRUE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);

  // Centred on the screen.
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  EXPECT_LE(std::abs((frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

  for (const auto& c : app::RavelstoneLayout().controls) {
    HWND control = Item(*window, c.id);
    ASSERT_NE(control, nullptr) << c.id;
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, Px(c.left)) << c.id;
    EXPECT_EQ(r.top, Py(c.top)) << c.id;
    EXPECT_EQ(r.right - r.left, Px(c.width)) << c.id;
    EXPECT_EQ(r.bottom - r.top, Py(c.height)) << c.id;
    EXPECT_EQ(window->text(c.id), std::string(c.caption)) << c.id;
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)),
              GetStockObject(DEFAULT_GUI_FONT));
    const bool hidden = c.kind == platform::ControlKind::HiddenTextField;
    const bool label = c.kind == platform::ControlKind::Label;
    EXPECT_EQ((GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0, !hidden) << c.id;
    EXPECT_EQ((GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0, !hidden && !label) << c.id;
    if (c.kind == platform::ControlKind::Button) {
      EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << "no default button";
    }
  }
  EXPECT_TRUE(GetClassLongPtrA(hwnd, GCLP_HICON));
  EXPECT_TRUE(GetClassLongPtrA(hwnd, GCLP_HICONSM));
}

TEST_F(WindowBackend, TabVisitsTheVisibleFieldsAndButtonsInTabOrder) {
  auto window = Create(app::RavelstoneLayout());
  const std::vector<int> expected{main_id::SiteAddressT, main_id::RodeVU,   main_id::ActionButton,
                                  main_id::Clear,        main_id::Exit,     main_id::Help,
                                  main_id::EditFile,     main_id::IPnumberT};
  window->show();
  SetForegroundWindow(Hwnd(*window));
  windows.processPendingEvents();
  // The window opens with the focus on the first control in tab order.
  ASSERT_EQ(GetFocus(), Item(*window, expected[0]));
  std::vector<int> visited;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Tab as the keyboard delivers it, through the message loop's dialog handling.
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    windows.processPendingEvents();
    visited.push_back(GetDlgCtrlID(GetFocus()));
  }
  std::vector<int> cycle(expected.begin() + 1, expected.end());
  cycle.push_back(expected[0]);
  EXPECT_EQ(visited, cycle);
  EXPECT_TRUE(events.commands.empty());
}

TEST_F(WindowBackend, TheMenuBarHoldsTheOptionsMenu) {
  auto window = Create(app::RavelstoneLayout());
  HMENU bar = GetMenu(Hwnd(*window));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  char text[64];
  GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Options");
  HMENU options = GetSubMenu(bar, 0);
  ASSERT_NE(options, nullptr);
  const struct {
    int id;
    const char* caption;
  } items[] = {{main_id::OptMenu1, "&Manual edit"},
               {main_id::OptMenu2, "&Latest program release"},
               {main_id::FindFileOpt, "&Find host file"}};
  ASSERT_EQ(GetMenuItemCount(options), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(static_cast<int>(GetMenuItemID(options, i)), items[i].id);
    GetMenuStringA(options, i, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, items[i].caption);
  }
  EXPECT_EQ(GetMenu(Hwnd(*Create(app::DirectEditLayout()))), nullptr);
}

TEST_F(WindowBackend, FieldsMarkedForItGetTheTooltipBackground) {
  auto main = Create(app::RavelstoneLayout());
  auto editor = Create(app::DirectEditLayout());
  HDC dc = CreateCompatibleDC(nullptr);
  const struct {
    platform::NativeWindow* window;
    int id;
    bool info;
  } cases[] = {{main.get(), main_id::SiteAddressT, true},
               {main.get(), main_id::IPnumberT, true},
               {editor.get(), edit_id::Text1, false}};
  for (const auto& c : cases) {
    SetBkColor(dc, RGB(1, 2, 3));
    const auto brush =
        reinterpret_cast<HBRUSH>(SendMessageA(Hwnd(*c.window), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                              reinterpret_cast<LPARAM>(Item(*c.window, c.id))));
    EXPECT_EQ(brush == GetSysColorBrush(COLOR_INFOBK), c.info) << c.id;
    // Under a theme whose window and tooltip colours are the same, only the brush tells them apart.
    if (c.info || GetSysColor(COLOR_WINDOW) != GetSysColor(COLOR_INFOBK)) {
      EXPECT_EQ(GetBkColor(dc) == GetSysColor(COLOR_INFOBK), c.info) << c.id;
    }
  }
  DeleteDC(dc);
}

TEST_F(WindowBackend, TheTwoToneSeparatorIsPaintedUnderTheMenu) {
  auto window = Create(app::RavelstoneLayout());
  window->show();
  HWND hwnd = Hwnd(*window);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  windows.processPendingEvents();
  HDC dc = GetDC(hwnd);
  const int x = Px(4095) / 2;
  EXPECT_EQ(GetPixel(dc, x, Py(0)), GetSysColor(COLOR_INACTIVECAPTION));
  EXPECT_EQ(GetPixel(dc, x, Py(15)), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetPixel(dc, x, Py(15) + 2), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(hwnd, dc);
}

TEST_F(WindowBackend, ClicksMenuEntriesAndListSelectionsArriveAsCommands) {
  auto main = Create(app::RavelstoneLayout());
  HWND hwnd = Hwnd(*main);
  main->show();
  SendMessageA(Item(*main, main_id::Clear), BM_CLICK, 0, 0);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(main_id::FindFileOpt, 0), 0);
  // Enter and Esc in a field, as IsDialogMessage reports them: the window has no default button.
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  // A field's own notifications are not commands.
  SetWindowTextA(Item(*main, main_id::SiteAddressT), "typed");
  EXPECT_EQ(events.commands, (std::vector<int>{main_id::Clear, main_id::FindFileOpt}));

  events.commands.clear();
  auto editor = Create(app::DirectEditLayout());
  editor->listAssign(edit_id::List1, {"a", "b", "c"});
  editor->show();
  SendMessageA(Item(*editor, edit_id::List1), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(events.commands, std::vector<int>{edit_id::List1});
  EXPECT_EQ(editor->listSelection(edit_id::List1), 0u);
}

TEST_F(WindowBackend, ClosingAsksTheFormAndDestroysNothing) {
  auto window = Create(app::RavelstoneLayout());
  SendMessageA(Hwnd(*window), WM_CLOSE, 0, 0);
  EXPECT_EQ(events.closes, 1);
  EXPECT_TRUE(IsWindow(Hwnd(*window)));
}

TEST_F(WindowBackend, AHandlerMayDestroyTheWindowItRunsIn) {
  auto window = Create(app::DirectEditLayout());
  HWND hwnd = Hwnd(*window);
  HWND exit = Item(*window, edit_id::Exit);
  window->show();
  events.then = [&](int) { window.reset(); };
  SendMessageA(exit, BM_CLICK, 0, 0);
  EXPECT_EQ(window, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  windows.processPendingEvents();  // whatever was queued for it goes nowhere
}

TEST_F(WindowBackend, NoExceptionLeavesTheWindowProcedure) {
  auto window = Create(app::DirectEditLayout());
  events.then = [](int) { throw std::runtime_error("from a handler"); };
  SendMessageA(Item(*window, edit_id::Enter), BM_CLICK, 0, 0);
  SendMessageA(Hwnd(*window), WM_COMMAND, MAKEWPARAM(edit_id::Enter, BN_CLICKED),
               reinterpret_cast<LPARAM>(Item(*window, edit_id::Enter)));
  EXPECT_EQ(events.commands.size(), 2u);
  EXPECT_TRUE(IsWindow(Hwnd(*window)));
}

TEST_F(WindowBackend, PendingEventsAreHandledBeforeItReturns) {
  auto window = Create(app::RavelstoneLayout());
  PostMessageA(Hwnd(*window), WM_COMMAND, MAKEWPARAM(main_id::Exit, BN_CLICKED),
               reinterpret_cast<LPARAM>(Item(*window, main_id::Exit)));
  EXPECT_TRUE(events.commands.empty());
  windows.processPendingEvents();
  EXPECT_EQ(events.commands, std::vector<int>{main_id::Exit});
}

TEST_F(WindowBackend, TextsAndCaptionRoundTrip) {
  auto window = Create(app::RavelstoneLayout());
  window->setCaption(test::kVersionCaption);
  EXPECT_EQ(window->caption(), test::kVersionCaption);
  const std::string longPath = "C:\\" + std::string(40000, 'x');
  window->setText(main_id::HostsFile, longPath);
  EXPECT_EQ(window->text(main_id::HostsFile), longPath) << "a hidden field holds any length";
  window->setText(main_id::SiteAddressT, "  spaced  ");
  EXPECT_EQ(window->text(main_id::SiteAddressT), "  spaced  ");
  window->setText(main_id::SiteAddressT, "");
  EXPECT_EQ(window->text(main_id::SiteAddressT), "");
  EXPECT_THROW(window->text(999), std::invalid_argument);
  window->show();
  EXPECT_TRUE(window->visible());
  window->hide();
  EXPECT_FALSE(window->visible());
}

TEST_F(WindowBackend, ListOperationsKeepOrderAndSelection) {
  auto window = Create(app::DirectEditLayout());
  const int list = edit_id::List1;
  const std::string padded = "127.0.0.1 localhost" + std::string(31, ' ');
  window->listAppend(list, padded);
  window->listAppend(list, "b");
  window->listAppend(list, "c");
  EXPECT_EQ(window->listItem(list, 0), padded) << "trailing spaces stay";
  EXPECT_EQ(window->listSelection(list), std::nullopt);

  SendMessageA(Item(*window, list), LB_SETCURSEL, 1, 0);
  EXPECT_TRUE(window->listIsSelected(list, 1));
  EXPECT_FALSE(window->listIsSelected(list, 0));
  window->listReplace(list, 1, "   ");
  EXPECT_EQ(window->listItem(list, 1), "   ");
  EXPECT_EQ(window->listSelection(list), 1u) << "replacing the selected item keeps it selected";
  window->listReplace(list, 2, "C");
  EXPECT_EQ(window->listSelection(list), 1u);

  window->listRemove(list, 0);
  ASSERT_EQ(window->listCount(list), 2u);
  EXPECT_EQ(window->listItem(list, 0), "   ");
  EXPECT_EQ(window->listItem(list, 1), "C");
  window->listClear(list);
  EXPECT_EQ(window->listCount(list), 0u);
}

TEST_F(WindowBackend, AssigningABigListReplacesItWhole) {
  auto window = Create(app::DirectEditLayout());
  const int list = edit_id::List1;
  window->listAppend(list, "old");
  std::vector<std::string> items;
  for (int i = 0; i < 100000; ++i)
    items.push_back("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
  window->listAssign(list, items);
  ASSERT_EQ(window->listCount(list), items.size());
  EXPECT_EQ(window->listItem(list, 0), items[0]);
  EXPECT_EQ(window->listItem(list, 99999), items[99999]);
  EXPECT_EQ(window->listItem(list, 100000), "");
  window->listAssign(list, {});
  EXPECT_EQ(window->listCount(list), 0u);
}

// The family of the font really drawn with: GetTextFace answers with the name asked for when a
// substitute stands in, the outline metrics with the font file's own family.
std::string RealizedFamily(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  std::string family;
  if (const UINT size = GetOutlineTextMetricsA(dc, 0, nullptr)) {
    std::vector<char> buffer(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICA*>(buffer.data());
    if (GetOutlineTextMetricsA(dc, size, metrics))
      family = buffer.data() + reinterpret_cast<std::uintptr_t>(metrics->otmpFamilyName);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return family;
}

// The face that Windows draws a logical face name with: its entry under FontSubstitutes ("MS Shell
// Dlg" is Microsoft Sans Serif on Windows, Tahoma under Wine), or the name itself.
std::string SubstituteFor(const std::string& face) {
  char value[LF_FACESIZE * 2] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                   face.c_str(), RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return face;
  std::string substitute = value;
  return substitute.substr(0, substitute.find(','));  // "Name,charset"
}

TEST_F(WindowBackend, TheControlsDrawInTheFontWindowsWouldUseNotAFallback) {
  auto main = Create(app::RavelstoneLayout());
  auto editor = Create(app::DirectEditLayout());
  for (const auto* window : {main.get(), editor.get()}) {
    for (HWND control = GetWindow(Hwnd(*window), GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
      const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
      LOGFONTA asked{};
      ASSERT_TRUE(GetObjectA(font, sizeof asked, &asked)) << GetDlgCtrlID(control);
      const std::string expected = SubstituteFor(asked.lfFaceName);
      EXPECT_EQ(RealizedFamily(font), expected)
          << "control " << GetDlgCtrlID(control) << " asks for " << asked.lfFaceName
          << "; under Wine the prefix needs the fonts of the fonts-wine package in windows\\Fonts";
    }
  }
}

TEST_F(WindowBackend, TheTitleBarsButtonFontMarlettIsThere) {
  LOGFONTA marlett{};
  marlett.lfHeight = -13;
  marlett.lfCharSet = SYMBOL_CHARSET;
  std::strcpy(marlett.lfFaceName, "Marlett");
  HFONT font = CreateFontIndirectA(&marlett);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(RealizedFamily(font), "Marlett") << "the minimise and close boxes would draw as letters";
  DeleteObject(font);
}

// Access keys through the window system's own message handling, as the keyboard delivers them.
TEST_F(WindowBackend, AccessKeysPressAUniqueButtonAndOnlyFocusASharedOne) {
  auto window = Create(app::RavelstoneLayout());
  window->show();
  SetForegroundWindow(Hwnd(*window));
  windows.processPendingEvents();
  ASSERT_EQ(GetFocus(), Item(*window, main_id::SiteAddressT));
  const auto key = [&](UINT message, WPARAM code) {
    // Alt held, as with a real Alt+letter: bit 29 of the key data.
    PostMessageA(GetFocus(), message, code, message == WM_SYSCHAR ? 0x20000001 : 1);
    windows.processPendingEvents();
  };

  key(WM_SYSCHAR, 'e');
  EXPECT_EQ(GetFocus(), Item(*window, main_id::Exit));
  key(WM_SYSCHAR, 'E');
  EXPECT_EQ(GetFocus(), Item(*window, main_id::EditFile));
  EXPECT_TRUE(events.commands.empty()) << "a shared key presses nothing";
  EXPECT_EQ(GetWindowLongA(GetFocus(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON)
      << "looks like Enter's button";
  EXPECT_EQ(GetWindowLongA(Item(*window, main_id::Exit), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

  key(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(events.commands, std::vector<int>{main_id::EditFile}) << "Enter presses the focused button";

  key(WM_SYSCHAR, 'f');
  EXPECT_EQ(events.commands, (std::vector<int>{main_id::EditFile, main_id::RodeVU}));
  EXPECT_EQ(GetFocus(), Item(*window, main_id::RodeVU));
  // Without Alt, on a button, which takes no characters: an access key all the same.
  key(WM_CHAR, 'c');
  EXPECT_EQ(events.commands, (std::vector<int>{main_id::EditFile, main_id::RodeVU, main_id::Clear}));
  // In a field a letter is only typed.
  SetFocus(Item(*window, main_id::SiteAddressT));
  key(WM_CHAR, 'c');
  EXPECT_EQ(window->text(main_id::SiteAddressT), "c");
  EXPECT_EQ(events.commands.size(), 3u);
}

}  // namespace
}  // namespace rs
