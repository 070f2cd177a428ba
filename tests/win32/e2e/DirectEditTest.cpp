// The direct edit window, worked from outside on the real program: listing the hosts file,
// changing and deleting lines, Save to file, the way back to the main window, a hosts file it may
// not write, a block list of a million lines, Find, and the keyboard in the list. The list's texts
// are never read across processes (LB_GETTEXT does not cross under Wine, and the list keeps none):
// items are counted, the edit field shows the selected line, and the saved file tells the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Driver.h"
#include "Fixture.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace edit_ids = app::direct_edit_ids;

// Which file the path names: a save puts a new file in the old one's place.
unsigned long long FileIdentity(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return ok ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

// A block list of `lines` lines, "0.0.0.0 adsNNNNNNN.tracker.example", with this line end.
std::string BlockList(std::size_t lines, std::string_view end) {
  std::string file;
  file.reserve(lines * 36);
  char line[64];
  for (std::size_t i = 0; i < lines; ++i) {
    const int n = std::snprintf(line, sizeof line, "0.0.0.0 ads%07u.tracker.example", static_cast<unsigned>(i));
    file.append(line, static_cast<std::size_t>(n)).append(end);
  }
  return file;
}

// The system's Find dialog, as a person uses it: types the text and presses Find Next.
void FindNext(HWND dialog, std::string_view text) {
  SetText(Descendant(dialog, 0x480 /* edt1 */, "Edit"), text);
  PostClick(Descendant(dialog, IDOK, "Button"));
}

// How far the list scrolls sideways, read from outside: whether its bar shows (the system sets
// WS_HSCROLL only while it does) and its extent, which is the bar's range. GetScrollInfo does not
// cross processes under Wine (it answers only for the caller's own windows), so the range itself is
// checked in the backend's tests.
struct Sideways {
  bool hasBar;
  long extent, client;
};
Sideways SidewaysOf(HWND list) {
  DWORD_PTR extent = 0;
  if (!SendMessageTimeoutA(list, LB_GETHORIZONTALEXTENT, 0, 0, SMTO_ABORTIFHUNG, 10000, &extent))
    throw Failure("the list does not answer");
  RECT client{};
  GetClientRect(list, &client);
  return {(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL) != 0, static_cast<long>(extent), client.right};
}

// The scroll bar's own message, as a drag of its thumb to one end sends it.
void ScrollSideways(HWND list, int to) {
  if (!SendMessageTimeoutA(list, WM_HSCROLL, static_cast<WPARAM>(to), 0, SMTO_ABORTIFHUNG, 10000, nullptr))
    throw Failure("the list does not answer");
}

class DirectEdit : public ProgramOnHostsFile {
 protected:
  // Presses Edit file and returns the editor once it shows.
  HWND OpenEditor(Millis timeout = kWait) {
    PostClick(Item(main, ids::EditFile));
    return program->EditorWindow(timeout);
  }
  void Select(HWND editor, std::size_t index) { SelectItem(editor, edit_ids::List1, index); }
  std::string Field(HWND window, int id) { return Text(Item(window, id)); }
};

TEST_F(DirectEdit, ListsTheFileAndSavesTheChangedLinesInTheFilesOwnLineEnd) {
  const struct {
    const char* name;
    std::string file, saved;
  } cases[] = {
      {"CR LF", "127.0.0.1 localhost\r\n# old, 10.0.0.5 intranet\r\n\r\n10.0.0.2 server2\r\n  10.0.0.3 spaced",
       "127.0.0.1 localhost\r\n10.0.0.5 intranet\r\n\r\n  10.0.0.3 spaced\r\n"},
      // Wine's own hosts file has LF lines, and keeps them.
      {"LF", "127.0.0.1 localhost\n# old, 10.0.0.5 intranet\n\n10.0.0.2 server2\n  10.0.0.3 spaced\n",
       "127.0.0.1 localhost\n10.0.0.5 intranet\n\n  10.0.0.3 spaced\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.file);
    SetText(Item(main, ids::SiteAddressT), "typed.example");
    HWND editor = OpenEditor();
    EXPECT_EQ(Text(editor), test::kEditorCaption);
    EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor});
    HWND list = Item(editor, edit_ids::List1);
    EXPECT_EQ(ItemCount(list), 5u) << "one item per line, the comma's line whole";

    Select(editor, 1);
    EXPECT_EQ(Field(editor, edit_ids::Text1), "# old, 10.0.0.5 intranet");
    SetText(Item(editor, edit_ids::Text1), "10.0.0.5 intranet");
    Click(Item(editor, edit_ids::Enter));
    Select(editor, 3);
    EXPECT_EQ(Field(editor, edit_ids::Text1), "10.0.0.2 server2");
    Click(Item(editor, edit_ids::Delete));
    EXPECT_EQ(ItemCount(list), 4u);
    EXPECT_EQ(Field(editor, edit_ids::Text1), "");
    EXPECT_EQ(Bytes(hosts), c.file) << "nothing is written before Save to file";

    Click(Item(editor, edit_ids::SaveChange));
    EXPECT_EQ(Bytes(hosts), c.saved);
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"hosts", "hosts.ravelstone.bak"}))
        << "no temporary file stays, only the backup";
    EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no message, and the editor stays";

    Click(Item(editor, edit_ids::Exit));
    // The window that comes back is the one the editor's load loaded anew, hidden.
    main = program->MainWindow();
    EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main});
    EXPECT_EQ(Field(main, ids::SiteAddressT), "");
    EXPECT_EQ(Field(main, ids::IPnumberT), "");
    EXPECT_EQ(Field(main, ids::HostsFile), hosts);
    program.reset();
  }
}

TEST_F(DirectEdit, ManualEditOpensItAndTheCloseBoxDiscardsChangesAndComesBack) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
  Start(file);
  SetText(Item(main, ids::IPnumberT), "10.0.0.9");
  Keys(main, "alt+o m");
  HWND editor = program->EditorWindow();
  EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 2u);
  Select(editor, 0);
  Click(Item(editor, edit_ids::Delete));
  EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 1u);

  PostMessageA(editor, WM_CLOSE, 0, 0);
  main = program->MainWindow();
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(Field(main, ids::IPnumberT), "");
  EXPECT_EQ(Bytes(hosts), file);

  // In again: the file's lines as they are on the disk.
  editor = OpenEditor();
  EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 2u);
}

TEST_F(DirectEdit, AReadOnlyHostsFileKeepsItsContentAndSaysSo) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
  Start(file);
  ASSERT_TRUE(SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_READONLY));
  HWND editor = OpenEditor();
  Select(editor, 1);
  SetText(Item(editor, edit_ids::Text1), "10.0.0.1 changed");
  Click(Item(editor, edit_ids::Enter));

  PostClick(Item(editor, edit_ids::SaveChange));
  HWND box = program->Dialog(test::kAppTitle);
  const MessageBoxView view = ReadMessageBox(box);
  EXPECT_EQ(view.text, test::kSaveCannotWrite);
  EXPECT_EQ(view.buttons, std::vector<int>{IDOK});
  Answer(box, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{editor}; }))
      << "no browse follows";
  EXPECT_EQ(Bytes(hosts), file);
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"hosts"});
  EXPECT_EQ(GetFileAttributesA(hosts.c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
  SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DirectEdit, AMillionLineBlockListOpensAndSavesBackUnchanged) {
  constexpr std::size_t kLines = 1'000'000;
  std::string file = "127.0.0.1 localhost\n";
  file.reserve(kLines * 36);
  char line[64];
  for (std::size_t i = 1; i < kLines; ++i) {
    const int n = std::snprintf(line, sizeof line, "0.0.0.0 ads%07u.tracker.example\n", static_cast<unsigned>(i));
    file.append(line, static_cast<std::size_t>(n));
  }
  Start(file);
  const DWORD opening = GetTickCount();
  HWND editor = OpenEditor(Millis(120000));
  const DWORD opened = GetTickCount();
  EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), kLines);
  // A line past any 16-bit index can be selected.
  Select(editor, kLines - 1);
  EXPECT_EQ(Field(editor, edit_ids::Text1), "0.0.0.0 ads0999999.tracker.example");

  const auto before = FileIdentity(hosts);
  SlowClick(Item(editor, edit_ids::SaveChange), Millis(120000));
  const DWORD saved = GetTickCount();
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no message";
  EXPECT_NE(FileIdentity(hosts), before) << "no new file took the old one's place";
  EXPECT_TRUE(Bytes(hosts) == file) << "the saved file differs";
  EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"hosts", "hosts.ravelstone.bak"}));
  std::printf("1M-line hosts file (%.1f MB) under Wine: Edit file to the list shown %lu ms, Save to file %lu ms\n",
              static_cast<double>(file.size()) / 1e6, static_cast<unsigned long>(opened - opening),
              static_cast<unsigned long>(saved - opened));
}

TEST_F(DirectEdit, InAMillionLinesCtrlFFindsALineFarDownThatEnterAndDeleteThenChangeAndSaveWrites) {
  constexpr std::size_t kLines = 1'000'000;
  const std::string file = BlockList(kLines, "\r\n");
  Start(file);
  HWND editor = OpenEditor(Millis(120000));
  HWND list = Item(editor, edit_ids::List1), field = Item(editor, edit_ids::Text1);
  ASSERT_EQ(ItemCount(list), kLines);

  Keys(editor, "ctrl+f");
  HWND find = program->Dialog("Find");
  FindNext(find, "ADS098765");  // either case; ten lines hold it, the first is found
  ASSERT_TRUE(WaitUntil([&] { return Text(field) == "0.0.0.0 ads0987650.tracker.example"; }))
      << "the edit field shows \"" << Text(field) << "\"";
  ListView v = Shown(list);
  EXPECT_EQ(v.selected, 987650);
  EXPECT_TRUE(v.top <= 987650 && 987650 < v.top + v.perPage) << "scrolled into view, top " << v.top;
  Answer(find, IDCANCEL);
  ASSERT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{editor}; }));

  // F3 finds the next one; Enter replaces it, as after a click.
  Keys(editor, "F3");
  ASSERT_TRUE(WaitUntil([&] { return Text(field) == "0.0.0.0 ads0987651.tracker.example"; }));
  EXPECT_EQ(Shown(list).selected, 987651);
  SetText(field, "0.0.0.0 replaced.example");
  Click(Item(editor, edit_ids::Enter));
  SelectItem(editor, edit_ids::List1, 500000);
  EXPECT_EQ(Text(field), "0.0.0.0 ads0500000.tracker.example");
  Click(Item(editor, edit_ids::Delete));
  EXPECT_EQ(ItemCount(list), kLines - 1);

  SlowClick(Item(editor, edit_ids::SaveChange), Millis(120000));
  std::string expected = file;
  const std::size_t line = 36;  // "0.0.0.0 adsNNNNNNN.tracker.example\r\n"
  expected.replace(987651 * line, line, "0.0.0.0 replaced.example\r\n");
  expected.erase(500000 * line, line);
  EXPECT_TRUE(Bytes(hosts) == expected) << "the saved file differs";
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no message";
}

TEST_F(DirectEdit, KeysInTheListSelectAndShowLinesAsClicksDo) {
  std::string file = BlockList(200, "\r\n");
  file.replace(0, 7, "127.0.0");  // the first line starts with 1
  file += "broken line\r\n";
  Start(file);
  HWND editor = OpenEditor();
  HWND list = Item(editor, edit_ids::List1), field = Item(editor, edit_ids::Text1);
  const auto line = [&](long i) {
    if (i == 200) return std::string("broken line");
    char text[64];
    std::snprintf(text, sizeof text, "%s ads%07ld.tracker.example", i == 0 ? "127.0.0" : "0.0.0.0", i);
    return std::string(text);
  };
  Keys(editor, "Tab");  // from Exit, where the focus starts, to the list
  const long perPage = Shown(list).perPage;
  ASSERT_GT(perPage, 2);
  const struct {
    const char* key;
    long selected;
  } steps[] = {{"Down", 1}, {"Up", 0}, {"Down", 1}, {"Next", perPage}, {"End", 200}, {"Home", 0},
               {"0", 1},    {"0", 2},  {"b", 200},  {"1", 0},         {"Up", 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    Keys(editor, step.key);
    EXPECT_TRUE(WaitUntil([&] { return Text(field) == line(step.selected); })) << "the field shows \"" << Text(field) << "\"";
    const ListView v = Shown(list);
    EXPECT_EQ(v.selected, step.selected);
    EXPECT_TRUE(v.top <= step.selected && step.selected < v.top + v.perPage);
  }
  // What the keys selected, Delete removes, as after a click.
  Keys(editor, "End");
  ASSERT_TRUE(WaitUntil([&] { return Text(field) == "broken line"; }));
  Click(Item(editor, edit_ids::Delete));
  Click(Item(editor, edit_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts), file.substr(0, file.size() - std::string("broken line\r\n").size()));
}

// A list row as the screen shows it: which of its columns (from the list's client edge) hold ink,
// anything but the row's background, its most common colour.
struct ShownRow {
  std::vector<bool> inked;
  int first() const { return next(0); }
  int next(int from) const {
    for (int x = std::max(from, 0); x < static_cast<int>(inked.size()); ++x)
      if (inked[x]) return x;
    return -1;
  }
  int last() const {
    for (int x = static_cast<int>(inked.size()) - 1; x >= 0; --x)
      if (inked[x]) return x;
    return -1;
  }
};
ShownRow RowShown(HWND list, int row) {
  const Pixels p = Capture(list);
  RECT frame{}, client{};
  GetWindowRect(list, &frame);
  GetClientRect(list, &client);
  POINT origin{0, 0};
  ClientToScreen(list, &origin);
  DWORD_PTR height = 0;
  SendMessageTimeoutA(list, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 10000, &height);
  const int dx = origin.x - frame.left, dy = origin.y - frame.top + row * static_cast<int>(height);
  std::map<COLORREF, int> colours;
  for (int x = 1; x < client.right - 2; ++x)
    for (int y = 1; y + 1 < static_cast<int>(height); ++y) ++colours[p.at(dx + x, dy + y)];
  const COLORREF background =
      std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  // Inside the row's focus frame, should it have one.
  ShownRow shown{std::vector<bool>(static_cast<std::size_t>(client.right), false)};
  for (int x = 1; x < client.right - 2; ++x)
    for (int y = 1; y + 1 < static_cast<int>(height); ++y)
      if (p.at(dx + x, dy + y) != background) shown.inked[x] = true;
  return shown;
}

// A text's width and the tab stops' distance in the list's font, which the driver's process has
// as the program's has it.
struct ListFont {
  int tab = 0;
  int width(const char* text) const {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
  }
  ListFont() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    tab = 8 * metrics.tmAveCharWidth;
  }
};

TEST_F(DirectEdit, TabsShowAsSpaceToTheNextStopAndALineOfTabsScrollsToItsEnd) {
  // Debian writes its hosts file so: a tab between the address and the names.
  Start("# header\r\n127.0.0.1\tlocalhost\r\n127.0.0.1 localhost\r\n10.0.0.9" + std::string(12, '\t') +
        "far.test\r\n");
  HWND editor = OpenEditor();
  HWND list = Item(editor, edit_ids::List1);
  const ListFont font;
  const int address = font.width("127.0.0.1");
  const int stop = (address / font.tab + 1) * font.tab;
  ShownRow tabbed, spaced;
  ASSERT_TRUE(WaitUntil([&] {
    tabbed = RowShown(list, 1);
    spaced = RowShown(list, 2);
    return tabbed.last() > 0 && spaced.last() > 0;
  }));
  Screenshot(RAVELSTONE_E2E_OUT "/list-tabs.png");
  EXPECT_EQ(tabbed.first(), spaced.first());
  // Nothing drawn for the tab: blank up to the stop, where the names start. The text starts one
  // pixel in, as the list is not scrolled.
  const int text = 1;
  EXPECT_GE(tabbed.next(text + address + 1), text + stop) << "something drawn where the tab is";
  EXPECT_LE(tabbed.next(text + address + 1), text + stop + 2);
  // The same names, drawn the same, moved on to the stop: the row is as much wider.
  const int names = tabbed.next(text + address + 1), spacedNames = spaced.next(text + address + 1);
  EXPECT_LT(spacedNames, names);
  EXPECT_EQ(tabbed.last() - spaced.last(), names - spacedNames);

  // Twelve tabs reach past the list's edge: scrolled to the end, the line's last letter shows.
  const Sideways sideways = SidewaysOf(list);
  EXPECT_GT(sideways.extent, sideways.client);
  const int before = RowShown(list, 3).last();
  ScrollSideways(list, SB_RIGHT);
  int after = -1;
  EXPECT_TRUE(WaitUntil([&] { return (after = RowShown(list, 3).last()) >= sideways.client - 8; }))
      << "the end of the line is not at the list's right edge: its last ink at " << after << ", before at " << before;
}

TEST_F(DirectEdit, ALongLineScrollsTheListSidewaysAndAWiderEnterGrowsTheRange) {
  const std::string longLine = "10.0.0.1 " + std::string(291, 'x');  // 300 characters
  Start(BlockList(3, "\r\n") + longLine + "\r\n" + BlockList(100, "\r\n"));
  HWND editor = OpenEditor();
  HWND list = Item(editor, edit_ids::List1);
  const Sideways loaded = SidewaysOf(list);
  EXPECT_TRUE(loaded.hasBar);
  EXPECT_GT(loaded.extent, loaded.client) << "the 300 characters reach past the list's right edge";

  // Dragged to the right end, the list shows other pixels; back at the left, what it showed.
  Pixels left;
  ASSERT_TRUE(WaitUntil([&] {
    Pixels a = Capture(list);
    Sleep(50);
    left = Capture(list);
    return a.rgb == left.rgb;
  }));
  ScrollSideways(list, SB_RIGHT);
  EXPECT_TRUE(WaitUntil([&] { return Capture(list).rgb != left.rgb; })) << "the list did not scroll sideways";
  ScrollSideways(list, SB_LEFT);
  EXPECT_TRUE(WaitUntil([&] { return Capture(list).rgb == left.rgb; }));

  // Enter doubling the line's width: the range grows to twice as far.
  Select(editor, 3);
  ASSERT_EQ(Field(editor, edit_ids::Text1), longLine);
  SetText(Item(editor, edit_ids::Text1), longLine + longLine);
  Click(Item(editor, edit_ids::Enter));
  const Sideways doubled = SidewaysOf(list);
  EXPECT_GE(doubled.extent, 2 * loaded.extent - 4);
  EXPECT_LE(doubled.extent, 2 * loaded.extent);

  // Refresh reads the file again and measures it afresh: as at the load, then, for a file of short
  // lines only, no bar at all.
  Click(Item(editor, edit_ids::Command1));
  EXPECT_EQ(SidewaysOf(list).extent, loaded.extent);
  dir.File("hosts", BlockList(100, "\r\n"));
  Click(Item(editor, edit_ids::Command1));
  const Sideways narrow = SidewaysOf(list);
  EXPECT_LT(narrow.extent, narrow.client);
  EXPECT_FALSE(narrow.hasBar);
}

TEST_F(DirectEdit, FindWithNoMatchSaysSoAndChangesNothing) {
  Start("127.0.0.1 localhost\r\n10.0.0.1 server1\r\n");
  HWND editor = OpenEditor();
  HWND field = Item(editor, edit_ids::Text1);
  SelectItem(editor, edit_ids::List1, 1);
  Keys(editor, "ctrl+f");
  HWND find = program->Dialog("Find");
  FindNext(find, "nowhere.example");
  HWND box = program->Dialog(test::kAppTitle);
  const MessageBoxView view = ReadMessageBox(box);
  EXPECT_EQ(view.text, test::CannotFind("nowhere.example"));
  EXPECT_EQ(view.buttons, std::vector<int>{IDOK});
  Answer(box, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_EQ(Text(field), "10.0.0.1 server1");
  EXPECT_EQ(Shown(Item(editor, edit_ids::List1)).selected, 1);
  // The dialog stays for another try.
  FindNext(find, "server2");
  box = program->Dialog(test::kAppTitle);
  EXPECT_EQ(ReadMessageBox(box).text, test::CannotFind("server2"));
  Answer(box, IDOK);
}

}  // namespace
}  // namespace rs::e2e
