// The direct edit window, worked from outside on the real program: listing the hosts file,
// changing and deleting lines, Save to file, the way back to the main window, a hosts file it may
// not write, and a block list of a million lines. The list's texts are never read across processes
// (LB_GETTEXT does not cross under Wine): items are counted, and the saved file tells the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"hosts"}) << "no temporary file stays";
    EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no message, and the editor stays";

    Click(Item(editor, edit_ids::Exit));
    // The window that comes back is not the one Edit file unloaded, but the one the editor's
    // load made anew, hidden.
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
  EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"hosts"});
  std::printf("1M-line hosts file (%.1f MB) under Wine: Edit file to the list shown %lu ms, Save to file %lu ms\n",
              static_cast<double>(file.size()) / 1e6, static_cast<unsigned long>(opened - opening),
              static_cast<unsigned long>(saved - opened));
}

}  // namespace
}  // namespace rs::e2e
