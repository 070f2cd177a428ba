// The real window backend on the program's own layout tables: sizes from twips, tab order,
// colours, menu, the events it reports, the keys, the Find dialog, and the list drawn from a source.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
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

namespace main_id = app::ravelstone_ids;
namespace edit_id = app::direct_edit_ids;
using platform::win32::Win32WindowSystem;

struct Recorder final : platform::WindowEvents {
  struct Find {
    std::string text;
    bool matchCase, down;
    bool operator==(const Find&) const = default;
  };
  std::vector<int> commands;
  std::vector<Find> finds;
  int closes = 0;
  std::function<void(int)> then;  // runs inside the window's own procedure
  void onCommand(int id) override {
    commands.push_back(id);
    if (then) then(id);
  }
  void onClose() override { ++closes; }
  void onFind(std::string_view text, bool matchCase, bool down) override {
    finds.push_back({std::string(text), matchCase, down});
  }
};

// Rows for a list, counting how many times the list asked for one.
struct Rows {
  std::vector<std::string> lines;
  mutable std::size_t asked = 0;
  platform::ListRows source() {
    return [this](std::size_t i) {
      ++asked;
      return std::string_view(lines.at(i));
    };
  }
};

// The list's client area as it paints itself, one COLORREF per pixel.
std::vector<COLORREF> Painted(HWND list) {
  RECT r{};
  GetClientRect(list, &r);
  HDC screen = GetDC(list);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(dc, bitmap);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(list, screen);
  return pixels;
}

// How many pixels of the two lists' client areas differ.
std::size_t PixelsDiffering(HWND a, HWND b) {
  const auto mine = Painted(a), theirs = Painted(b);
  if (mine.size() != theirs.size()) return std::max(mine.size(), theirs.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < mine.size(); ++i) differ += mine[i] != theirs[i];
  return differ;
}

// A plain list box over `list`, in the same font, holding `lines` as strings of its own: the list
// box the editor had before.
HWND PlainListOver(HWND list, const std::vector<std::string>& lines, DWORD style) {
  HWND parent = GetParent(list);
  RECT r{};
  GetWindowRect(list, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  HWND plain = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!plain) return nullptr;
  SendMessageA(plain, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  for (const auto& line : lines) SendMessageA(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  return plain;
}

// The process's committed private memory (Wine leaves PrivateUsage at 0 but counts this one).
std::size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetEnvironmentVariableA("DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no display";
  }

  std::unique_ptr<platform::NativeWindow> Create(const platform::WindowSpec& spec) {
    return windows.create(spec, events);
  }
  // A control's text through the object of its kind.
  static std::string TextOf(platform::NativeWindow& w, const platform::ControlSpec& c) {
    switch (c.kind) {
      case platform::ControlKind::Label: return w.label(c.id).text();
      case platform::ControlKind::Button: return w.button(c.id).text();
      case platform::ControlKind::ListBox: return "";
      default: return w.textField(c.id).text();
    }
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
    EXPECT_EQ(TextOf(*window, c), std::string(c.caption)) << c.id;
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
  Rows rows{{"a", "b", "c"}};
  editor->listBox(edit_id::List1).setSource(3, rows.source());
  editor->show();
  SendMessageA(Item(*editor, edit_id::List1), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(events.commands, std::vector<int>{edit_id::List1});
  EXPECT_EQ(editor->listBox(edit_id::List1).selection(), 0u);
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
  window->textField(main_id::HostsFile).setText(longPath);
  EXPECT_EQ(window->textField(main_id::HostsFile).text(), longPath) << "a hidden field holds any length";
  window->textField(main_id::SiteAddressT).setText("  spaced  ");
  EXPECT_EQ(window->textField(main_id::SiteAddressT).text(), "  spaced  ");
  window->textField(main_id::SiteAddressT).setText("");
  EXPECT_EQ(window->textField(main_id::SiteAddressT).text(), "");
  // Texts are UTF-8, held by the window as UTF-16: any script, and past the BMP.
  const std::string any = "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80.\xe4\xbe\x8b\xf0\x9f\x98\x80";
  window->textField(main_id::SiteAddressT).setText(any);
  EXPECT_EQ(window->textField(main_id::SiteAddressT).text(), any);
  wchar_t wide[32] = {};
  GetWindowTextW(Item(*window, main_id::SiteAddressT), wide, 32);
  EXPECT_STREQ(wide, L"\u043f\u0440\u0438\u043c\u0435\u0440.\u4f8b\U0001F600");
  window->setCaption(any);
  EXPECT_EQ(window->caption(), any);
  // A control the layout lacks, or has of another kind, is the program's mistake.
  EXPECT_THROW(window->textField(999), std::invalid_argument);
  EXPECT_THROW(window->textField(main_id::Clear), std::invalid_argument);
  EXPECT_THROW(window->listBox(main_id::SiteAddressT), std::invalid_argument);
  EXPECT_EQ(window->button(main_id::Clear).text(), "&Clear");
  EXPECT_EQ(window->label(main_id::SiteAddressL).text(), "Site address");
  window->show();
  EXPECT_TRUE(window->visible());
  window->hide();
  EXPECT_FALSE(window->visible());
}

TEST_F(WindowBackend, TheListDrawsItsRowsAsAPlainListBoxDrawsItsItems) {
  auto window = Create(app::DirectEditLayout());
  HWND list = Item(*window, edit_id::List1);
  const std::string padded = "127.0.0.1 localhost" + std::string(31, ' ');
  Rows rows{{padded, "# a, comment", std::string("10.0.0.1 a\0hidden", 17), "", "last"}};
  window->listBox(edit_id::List1).setSource(rows.lines.size(), rows.source());
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));

  HWND plain = PlainListOver(list, rows.lines, WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), SendMessageA(plain, LB_GETITEMHEIGHT, 0, 0));
  for (const int selected : {-1, 1}) {
    SCOPED_TRACE(selected);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(plain, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    EXPECT_EQ(PixelsDiffering(list, plain), 0u) << "pixels that differ from the plain list box's";
  }
  DestroyWindow(plain);
}

TEST_F(WindowBackend, TheListScrollsSidewaysToTheEndOfItsWidestRowAsAPlainListBoxScrolled) {
  auto window = Create(app::DirectEditLayout());
  HWND list = Item(*window, edit_id::List1);
  const std::string wide = "10.0.0.1 " + std::string(200, 'W') + " end";
  Rows rows{{"127.0.0.1 localhost", wide, std::string("10.0.0.2 a\0", 11) + std::string(400, 'W')}};
  window->listBox(edit_id::List1).setSource(rows.lines.size(), rows.source());
  const auto extent = [&] { return static_cast<int>(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0)); };
  window->listBox(edit_id::List1).widen({});
  EXPECT_LE(extent(), 1) << "no sideways room before it is asked for";

  // A plain list box holding the same texts takes the same extent and scroll.
  HWND plain = PlainListOver(list, rows.lines, WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
  ASSERT_NE(plain, nullptr);

  // The widest row as shown is the second; the last one shows only to its NUL.
  std::vector<std::string_view> all(rows.lines.begin(), rows.lines.end());
  window->listBox(edit_id::List1).widen(all);
  const int widened = extent();
  HDC dc = GetDC(plain);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(plain, dc);
  EXPECT_GE(widened, size.cx + 1) << "the row's end shows, one pixel in as it is drawn";
  EXPECT_LE(widened, size.cx + 3);
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_GT(widened, client.right);
  EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0) << "the bar shows";
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
  EXPECT_EQ(info.nMax + 1, widened);
  EXPECT_EQ(static_cast<int>(info.nPage), client.right);

  // Narrower rows keep the room; scrolled to the far right, each list draws what the other does.
  const std::string_view narrow = "x";
  window->listBox(edit_id::List1).widen(std::span(&narrow, 1));
  EXPECT_EQ(extent(), widened);
  SendMessageA(plain, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widened), 0);
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  SendMessageA(plain, LB_SETCURSEL, 1, 0);
  for (HWND l : {list, plain}) SendMessageA(l, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), widened - client.right);
  EXPECT_EQ(PixelsDiffering(list, plain), 0u) << "pixels that differ from the plain list box's";
  DestroyWindow(plain);

  // New rows, or none, start with no sideways room and at the left edge.
  window->listBox(edit_id::List1).setSource(rows.lines.size(), rows.source());
  EXPECT_LE(extent(), 1);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0);
  EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0) << "no bar";
  window->listBox(edit_id::List1).widen(all);
  window->listBox(edit_id::List1).clear();
  EXPECT_LE(extent(), 1);
}

// The column where a row's drawn text starts, in the list's rows as painted: the first one from
// `from` on in which a pixel differs from the row's background.
int TextStart(HWND list, std::size_t row, int from = 0) {
  RECT client{}, item{};
  GetClientRect(list, &client);
  SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
  const auto pixels = Painted(list);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  for (int x = from; x < client.right; ++x)
    for (int y = item.top; y < item.bottom && y < client.bottom; ++y)
      if (pixels[static_cast<std::size_t>(y) * client.right + x] != background) return x;
  return -1;
}

TEST_F(WindowBackend, TheListDrawsTabsAtStopsEveryEightAverageCharactersAndScrollsToTheirEnd) {
  auto window = Create(app::DirectEditLayout());
  HWND list = Item(*window, edit_id::List1);
  auto& list1 = window->listBox(edit_id::List1);
  Rows rows{{"W", "\tW", "ab\tW", "\t\tW", std::string(40, 'i') + "\tW"}};
  list1.setSource(rows.lines.size(), rows.source());
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE w{}, is{};
  GetTextExtentPoint32W(dc, L"W", 1, &w);
  GetTextExtentPoint32A(dc, rows.lines[4].c_str(), 40, &is);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  const int tab = 8 * metrics.tmAveCharWidth;
  const int start = TextStart(list, 0);
  ASSERT_GT(start, 0);
  EXPECT_EQ(TextStart(list, 1), start + tab);
  EXPECT_EQ(TextStart(list, 2, start + tab / 2), start + tab) << "text before a tab leaves the stop where it is";
  EXPECT_EQ(TextStart(list, 3), start + 2 * tab);
  // What stands before the tab reaches past the first stops: on to the next.
  const int stop = (is.cx / tab + 1) * tab;
  EXPECT_EQ(TextStart(list, 4, start + is.cx + 1), start + stop);
  std::vector<std::string_view> all(rows.lines.begin(), rows.lines.end());
  list1.widen(all);
  EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 1 + stop + w.cx + 1)
      << "one pixel in, to the end of the W behind the tab, one pixel more";
}

TEST_F(WindowBackend, TheListAsksForTheRowsItShowsAndKeepsNoCopy) {
  auto window = Create(app::DirectEditLayout());
  HWND list = Item(*window, edit_id::List1);
  Rows rows;
  constexpr std::size_t kRows = 5'000'000;
  rows.lines.reserve(kRows);
  for (std::size_t i = 0; i < kRows; ++i) rows.lines.push_back(std::to_string(i));
  const std::size_t before = PrivateBytes();
  window->listBox(edit_id::List1).setSource(kRows, rows.source());
  EXPECT_LT(PrivateBytes() - before, std::size_t{1} << 20) << "the list took memory per row";
  ASSERT_EQ(window->listBox(edit_id::List1).count(), kRows);
  window->show();
  UpdateWindow(list);
  windows.processPendingEvents();
  RECT client{};
  GetClientRect(list, &client);
  const auto inView = static_cast<std::size_t>(client.bottom / SendMessageA(list, LB_GETITEMHEIGHT, 0, 0) + 1);
  EXPECT_GT(rows.asked, 0u);
  EXPECT_LE(rows.asked, 4 * inView) << "only the rows in view are asked for, a paint or two";

  // Selecting from the program scrolls the row into view and reports nothing.
  window->listBox(edit_id::List1).select(kRows - 2);
  EXPECT_EQ(window->listBox(edit_id::List1).selection(), kRows - 2);
  EXPECT_TRUE(window->listBox(edit_id::List1).isSelected(kRows - 2));
  EXPECT_FALSE(window->listBox(edit_id::List1).isSelected(0));
  const auto top = static_cast<std::size_t>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  EXPECT_LE(top, kRows - 2);
  EXPECT_GT(top + inView, kRows - 2);
  EXPECT_TRUE(events.commands.empty());

  // Removing a row before the selected one moves the selection up with its row.
  rows.lines.erase(rows.lines.begin() + 3);
  window->listBox(edit_id::List1).remove(3);
  EXPECT_EQ(window->listBox(edit_id::List1).count(), kRows - 1);
  EXPECT_EQ(window->listBox(edit_id::List1).selection(), kRows - 3);
  window->listBox(edit_id::List1).invalidate(kRows - 3);
  window->listBox(edit_id::List1).invalidate(kRows);  // no such row: nothing happens
  UpdateWindow(list);

  // A row put back moves the selection down with its row again; one may also come in at the end.
  rows.lines.insert(rows.lines.begin() + 3, "3");
  EXPECT_TRUE(window->listBox(edit_id::List1).insert(3));
  EXPECT_EQ(window->listBox(edit_id::List1).count(), kRows);
  EXPECT_EQ(window->listBox(edit_id::List1).selection(), kRows - 2);
  rows.lines.push_back("last");
  EXPECT_TRUE(window->listBox(edit_id::List1).insert(kRows));
  EXPECT_EQ(window->listBox(edit_id::List1).count(), kRows + 1);
  EXPECT_LT(PrivateBytes() - before, std::size_t{1} << 20) << "a row put back took memory";
  UpdateWindow(list);

  // A new source starts with nothing selected; clearing leaves no rows.
  Rows few{{"x", "y"}};
  window->listBox(edit_id::List1).setSource(2, few.source());
  EXPECT_EQ(window->listBox(edit_id::List1).count(), 2u);
  EXPECT_EQ(window->listBox(edit_id::List1).selection(), std::nullopt);
  window->listBox(edit_id::List1).clear();
  EXPECT_EQ(window->listBox(edit_id::List1).count(), 0u);
  window->listBox(edit_id::List1).setSource(0, few.source());
  EXPECT_EQ(window->listBox(edit_id::List1).count(), 0u);
}

TEST_F(WindowBackend, AScreenReaderReadsTheSelectedRowsText) {
  auto window = Create(app::DirectEditLayout());
  HWND list = Item(*window, edit_id::List1);
  Rows rows{{"127.0.0.1\tlocalhost", std::string("10.0.0.1 a\0b", 12), "0.0.0.0 ads.example",
             "# \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"}};
  window->listBox(edit_id::List1).setSource(4, rows.source());
  window->show();
  SetForegroundWindow(Hwnd(*window));
  SetFocus(list);
  window->listBox(edit_id::List1).select(2);

  IAccessible* accessible = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(list, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&accessible)),
            S_OK);
  long count = 0;
  EXPECT_EQ(accessible->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 4);
  VARIANT focus;
  VariantInit(&focus);
  ASSERT_EQ(accessible->get_accFocus(&focus), S_OK);
  ASSERT_EQ(focus.vt, VT_I4);
  EXPECT_EQ(focus.lVal, 3) << "the selected row, as child id";
  const auto name = [&](long id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    BSTR text = nullptr;
    const HRESULT hr = accessible->get_accName(child, &text);
    std::wstring out = text ? text : L"";
    SysFreeString(text);
    return hr == S_OK ? out : L"(failed)";
  };
  EXPECT_EQ(name(3), L"0.0.0.0 ads.example");
  EXPECT_EQ(name(2), L"10.0.0.1 a") << "as far as the row shows";
  EXPECT_EQ(name(1), L"127.0.0.1\tlocalhost") << "a tab stays a tab";
  EXPECT_EQ(name(4), L"# \u041f\u0440\u0438\u0432\u0435\u0442") << "UTF-8 read as such";
  EXPECT_EQ(name(5), L"(failed)") << "no such row";
  VARIANT child, role, state;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = 3;
  ASSERT_EQ(accessible->get_accRole(child, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_LISTITEM);
  ASSERT_EQ(accessible->get_accState(child, &state), S_OK);
  EXPECT_TRUE(state.lVal & STATE_SYSTEM_SELECTED);

  // The window gone, the object that a reader still holds answers nothing, and does not crash.
  window.reset();
  EXPECT_EQ(name(3), L"(failed)");
  accessible->Release();
}

TEST_F(WindowBackend, KeysMoveTheSelectionAsInAPlainListBoxAndReportEachMove) {
  auto window = Create(app::DirectEditLayout());
  HWND list = Item(*window, edit_id::List1);
  Rows rows;
  constexpr std::size_t kRows = 100'000;
  for (std::size_t i = 0; i < kRows; ++i) rows.lines.push_back((i % 1000 == 7 ? "b" : "0.0.0.0 ") + std::to_string(i));
  rows.lines[3] = "# comment";
  rows.lines[5] = "Bee";
  rows.lines[9] = std::string("\0b", 2);  // shows as empty
  window->listBox(edit_id::List1).setSource(kRows, rows.source());
  window->show();
  SetForegroundWindow(Hwnd(*window));
  SetFocus(list);
  const auto page = static_cast<std::size_t>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  const std::size_t perPage = static_cast<std::size_t>(client.bottom) / page;

  const struct {
    const char* name;
    UINT message;
    WPARAM key;
    std::size_t selected;
  } steps[] = {
      {"Down from nothing", WM_KEYDOWN, VK_DOWN, 0},
      {"Down", WM_KEYDOWN, VK_DOWN, 1},
      {"Page Down", WM_KEYDOWN, VK_NEXT, 1 + perPage - 1},
      {"End", WM_KEYDOWN, VK_END, kRows - 1},
      {"Home", WM_KEYDOWN, VK_HOME, 0},
      {"a letter, either case", WM_CHAR, 'B', 5},
      {"the same letter again", WM_CHAR, 'b', 7},
      {"another letter", WM_CHAR, '#', 3},
      {"End, then a letter wraps round", WM_KEYDOWN, VK_END, kRows - 1},
      {"", WM_CHAR, 'b', 5},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    events.commands.clear();
    PostMessageA(list, step.message, step.key, 1);
    windows.processPendingEvents();
    EXPECT_EQ(window->listBox(edit_id::List1).selection(), step.selected);
    EXPECT_EQ(events.commands, std::vector<int>{edit_id::List1});
  }
  // Past the 16 bits that WM_CHARTOITEM has room for, a letter still looks on from the selection.
  window->listBox(edit_id::List1).select(70'000);
  PostMessageA(list, WM_CHAR, 'b', 1);
  windows.processPendingEvents();
  EXPECT_EQ(window->listBox(edit_id::List1).selection(), 70'007u);
  // A letter no row starts with moves nothing.
  events.commands.clear();
  PostMessageA(list, WM_CHAR, 'z', 1);
  windows.processPendingEvents();
  EXPECT_EQ(window->listBox(edit_id::List1).selection(), 70'007u);
  EXPECT_TRUE(events.commands.empty());
}

TEST_F(WindowBackend, TheEditorsKeysRunItsFindCommandsOnlyThere) {
  auto editor = Create(app::DirectEditLayout());
  auto main = Create(app::RavelstoneLayout());
  for (auto* window : {editor.get(), main.get()}) {
    const bool isEditor = window == editor.get();
    SCOPED_TRACE(isEditor ? "editor" : "main window");
    window->show();
    SetForegroundWindow(Hwnd(*window));
    windows.processPendingEvents();
    ASSERT_EQ(GetActiveWindow(), Hwnd(*window));
    events.commands.clear();
    HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, VK_F3, 1);
    windows.processPendingEvents();
    // Ctrl+F as the keyboard gives it, so that the Ctrl key is down when the F arrives.
    INPUT keys[4] = {};
    const WORD codes[] = {VK_CONTROL, 'F', 'F', VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
      keys[i].type = INPUT_KEYBOARD;
      keys[i].ki.wVk = codes[i];
      keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    windows.processPendingEvents();
    if (isEditor) EXPECT_EQ(events.commands, (std::vector<int>{edit_id::FindNext, edit_id::Find}));
    else EXPECT_TRUE(events.commands.empty());
    window->hide();
  }
}

TEST_F(WindowBackend, TheFindDialogIsTheSystemsOwnAndReportsFindNext) {
  auto window = Create(app::DirectEditLayout());
  window->show();
  SetForegroundWindow(Hwnd(*window));
  window->openFind("ads.example", true, false);
  windows.processPendingEvents();
  HWND dialog = GetActiveWindow();
  ASSERT_NE(dialog, Hwnd(*window));
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), Hwnd(*window));
  char className[32] = {};
  GetClassNameA(dialog, className, sizeof className);
  EXPECT_STREQ(className, "#32770");
  char text[64] = {};
  GetDlgItemTextA(dialog, edt1, text, sizeof text);
  EXPECT_STREQ(text, "ads.example");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1))) << "no Match whole word only";
  EXPECT_EQ(IsDlgButtonChecked(dialog, chx2), BST_CHECKED) << "Match case";
  EXPECT_EQ(IsDlgButtonChecked(dialog, rad1), BST_CHECKED) << "Up";

  // Opening it again brings the same dialog to the front.
  window->openFind("other", false, true);
  windows.processPendingEvents();
  EXPECT_EQ(GetActiveWindow(), dialog);

  // Its keys go through the dialog manager: Tab leaves the text field.
  SetFocus(GetDlgItem(dialog, edt1));
  PostMessageA(GetDlgItem(dialog, edt1), WM_KEYDOWN, VK_TAB, 1);
  windows.processPendingEvents();
  EXPECT_NE(GetFocus(), GetDlgItem(dialog, edt1));

  SetDlgItemTextA(dialog, edt1, "typed");
  CheckDlgButton(dialog, chx2, BST_UNCHECKED);
  CheckRadioButton(dialog, rad1, rad2, rad2);
  SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  windows.processPendingEvents();
  EXPECT_EQ(events.finds, (std::vector<Recorder::Find>{{"typed", false, true}}));
  EXPECT_TRUE(events.commands.empty());

  SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  windows.processPendingEvents();
  EXPECT_FALSE(IsWindow(dialog));
  // Closed, it opens anew, and goes with its window.
  window->openFind("again", false, true);
  windows.processPendingEvents();
  dialog = GetActiveWindow();
  GetDlgItemTextA(dialog, edt1, text, sizeof text);
  EXPECT_STREQ(text, "again");
  window.reset();
  EXPECT_FALSE(IsWindow(dialog));
  windows.processPendingEvents();
}

// Wherever the main window stands, the help opens whole on the screen, and its title bar shows:
// beside it where there is room, on the side with more, else cascaded from it.
TEST_F(WindowBackend, TheHelpOpensBesideTheMainWindowOrCascadedBelowItsTitleBar) {
  auto main = Create(app::RavelstoneLayout());
  HWND hwnd = Hwnd(*main);
  main->show();
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  enum class Where { Right, Left, Cascaded };
  const struct {
    const char* name;
    int x, y, w;
    Where where;
  } cases[] = {
      {"centred", frame.left, frame.top, width, Where::Right},
      {"at the right edge", work.right - width, frame.top, width, Where::Left},
      {"at the bottom left", work.left, work.bottom - height, width, Where::Right},
      {"as wide as the screen", work.left, work.top + 40, work.right - work.left, Where::Cascaded},
      {"at the bottom, as wide as the screen", work.left, work.bottom - height, work.right - work.left,
       Where::Cascaded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(hwnd, nullptr, c.x, c.y, c.w, height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT at{};
    GetWindowRect(hwnd, &at);
    platform::win32::Win32ProgramHelp help;
    help.show(app::kHelpTitle, app::RavelstoneHelpText(), main->handle());
    RECT shown{};
    ASSERT_TRUE(GetWindowRect(reinterpret_cast<HWND>(help.handle()), &shown));
    EXPECT_TRUE(shown.left >= work.left && shown.top >= work.top && shown.right <= work.right &&
                shown.bottom <= work.bottom)
        << "off the screen: " << shown.left << "," << shown.top << " to " << shown.right << "," << shown.bottom;
    switch (c.where) {
      case Where::Right: EXPECT_EQ(shown.left, at.right); break;
      case Where::Left: EXPECT_EQ(shown.right, at.left); break;
      case Where::Cascaded:
        EXPECT_GE(shown.top, at.top + GetSystemMetrics(SM_CYCAPTION)) << "over the main window's title bar";
        EXPECT_GT(shown.left, at.left);
        EXPECT_GE(shown.bottom - shown.top, 10 * 13) << "too low to read";
        break;
    }
    if (c.where != Where::Cascaded) {
      EXPECT_GE(shown.right - shown.left, 40 * 5) << "too narrow to read";
    }
  }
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
  EXPECT_EQ(window->textField(main_id::SiteAddressT).text(), "c");
  EXPECT_EQ(events.commands.size(), 3u);
}

}  // namespace
}  // namespace rs
