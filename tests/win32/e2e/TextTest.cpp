// Text outside ASCII on the real program: a hosts file in a folder named in another script or past
// 260 characters, chosen, remembered, listed, saved and added to; site names in any script written
// in their ASCII form; hosts files in UTF-8 and in code page 1252 listed as written (the rows read
// as a screen reader reads them), changed and saved, their other lines byte for byte.
#include <gtest/gtest.h>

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
using Rows = std::vector<std::string>;

// Any path, of any length, for the W calls.
std::wstring Full(const std::string& path) { return L"\\\\?\\" + Wide(path); }

std::string ReadAll(const std::string& path) {
  HANDLE h = CreateFileW(Full(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<cannot open>";
  std::string out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(h);
  return out;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(Full(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw Failure("cannot write " + path);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// Removes a folder of the test's own with all it holds, whatever its path's length.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(Full(folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = Utf8(found.cFileName);
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(folder + "\\" + name);
      else
        DeleteFileW(Full(folder + "\\" + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(Full(folder).c_str());
}

// Stores the path as the program does, REG_SZ through the W call.
void WriteUnicodeSetting(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_CURRENT_USER, Wide(setting::kKey).c_str(), &key) != ERROR_SUCCESS)
    throw Failure("cannot create the settings key");
  const std::wstring text = Wide(path);
  RegSetValueExW(key, Wide(setting::kName).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

class TextEndToEnd : public ProgramOnHostsFile {
 protected:
  HWND OpenEditor() {
    PostClick(Item(main, ids::EditFile));
    return program->EditorWindow();
  }
  Rows Listed(HWND editor) { return RowNames(Item(editor, edit_ids::List1)); }
  // Selects the line, types the text over it and presses Enter.
  void Change(HWND editor, std::size_t line, const std::string& text) {
    SelectItem(editor, edit_ids::List1, line);
    SetUnicodeText(Item(editor, edit_ids::Text1), text);
    PostClick(Item(editor, edit_ids::Enter));
  }
  // Waits until the list's row reads so: Enter was posted, as it may open a box.
  bool RowReads(HWND editor, std::size_t line, const std::string& text) {
    return WaitUntil([&] {
      const Rows rows = Listed(editor);
      return line < rows.size() && rows[line] == text;
    });
  }
};

TEST_F(TextEndToEnd,
       AHostsFileInAFolderOfAnyScriptOrPast260CharactersIsChosenRememberedListedSavedAndAddedTo) {
  const std::string level(90, 'd');
  const struct {
    const char* what;
    std::vector<std::string> folders;
    bool browsed;
  } cases[] = {
      {"Cyrillic", {"Андрей"}, true},
      {"Japanese", {"データ"}, true},
      // Wine's open-file dialog copies the name typed into a buffer of MAX_PATH characters and
      // overruns it: this one is remembered as an earlier run chose it.
      {"past 260 characters", {level, level, level + "Андрей"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folder = dir.path();
    for (const auto& name : c.folders) {
      folder += "\\" + name;
      ASSERT_TRUE(CreateDirectoryW(Full(folder).c_str(), nullptr)) << folder;
    }
    const std::string chosen = folder + "\\hosts";
    if (c.folders.size() > 1) {
      ASSERT_GT(chosen.size(), 260u);
    }
    const std::string file = "127.0.0.1 localhost\r\n# Привет\r\n";
    WriteAll(chosen, file);
    if (c.browsed) {
      Start();
      Keys(main, "alt+o f");
      OpenDialog open(program->Dialog("Open"));
      SetUnicodeText(Descendant(open.hwnd(), 0x47C, "Edit"), chosen);
      open.Ok();
    } else {
      WriteUnicodeSetting(chosen);
      program.emplace(dir.path());
      main = program->MainWindow();
    }
    EXPECT_TRUE(WaitUntil([&] { return UnicodeSetting() == chosen; })) << UnicodeSetting().value_or("(none)");
    EXPECT_EQ(UnicodeText(Item(main, ids::HostsFile)), chosen);

    // Listed, changed and saved.
    HWND editor = OpenEditor();
    EXPECT_EQ(Listed(editor), (Rows{"127.0.0.1 localhost", "# Привет"}));
    Change(editor, 1, "# Пока");
    EXPECT_TRUE(RowReads(editor, 1, "# Пока"));
    Click(Item(editor, edit_ids::SaveChange));
    EXPECT_EQ(ReadAll(chosen), "127.0.0.1 localhost\r\n# Пока\r\n");
    Click(Item(editor, edit_ids::Exit));
    main = program->MainWindow();

    // Added to.
    SetText(Item(main, ids::SiteAddressT), "added.test");
    SetText(Item(main, ids::IPnumberT), "10.0.0.7");
    PostClick(Item(main, ids::ActionButton));
    Answer(program->Dialog("Site added"), IDOK);
    EXPECT_TRUE(WaitUntil([&] {
      return ReadAll(chosen) == "127.0.0.1 localhost\r\n# Пока\r\n10.0.0.7 added.test\r\n";
    })) << ReadAll(chosen);

    // Remembered: the next run starts on it.
    program.reset();
    program.emplace(dir.path());
    main = program->MainWindow();
    EXPECT_EQ(UnicodeText(Item(main, ids::HostsFile)), chosen);
    program.reset();
    RemoveTree(dir.path() + "\\" + c.folders.front());
  }
}

TEST_F(TextEndToEnd, SiteNamesInAnyScriptAreAddedInTheirAsciiForm) {
  Start();
  SetUnicodeText(Item(main, ids::SiteAddressT), "пример.рф 例え.テスト");
  SetText(Item(main, ids::IPnumberT), "10.0.0.9");
  PostClick(Item(main, ids::ActionButton));
  HWND box = program->Dialog("Site added");
  EXPECT_EQ(ReadMessageBox(box).text, "Site added successfully");
  Answer(box, IDOK);
  EXPECT_EQ(Bytes(hosts),
            std::string(kLocalhostHosts) + "10.0.0.9 xn--e1afmkfd.xn--p1ai xn--r8jz45g.xn--zckzah\r\n");
}

TEST_F(TextEndToEnd, AUtf8FileIsListedAsWrittenAndAChangedCommentSavedInUtf8) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string rest = "127.0.0.1 localhost\r\n# 例え, café\n0.0.0.0 ads.example\r\n";
  Start(bom + "# Привет, сервер\r\n" + rest);
  HWND editor = OpenEditor();
  EXPECT_EQ(Listed(editor),
            (Rows{"# Привет, сервер", "127.0.0.1 localhost", "# 例え, café", "0.0.0.0 ads.example"}));
  SelectItem(editor, edit_ids::List1, 0);
  EXPECT_EQ(UnicodeText(Item(editor, edit_ids::Text1)), "# Привет, сервер");

  // Find, in either case. Wine's Find dialog keeps its text in the ANSI code page, so the text
  // typed there is one that code page holds; the file's bytes for it are UTF-8's.
  Keys(editor, "ctrl+f");
  HWND find = program->Dialog("Find");
  SetUnicodeText(Descendant(find, 0x480, "Edit"), "CAFÉ");
  PostClick(Descendant(find, IDOK, "Button"));
  EXPECT_TRUE(WaitUntil([&] { return Shown(Item(editor, edit_ids::List1)).selected == 2; }));
  PostClick(Descendant(find, IDCANCEL, "Button"));
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{editor}; }));

  Change(editor, 0, "# Пока, сервер");
  EXPECT_TRUE(RowReads(editor, 0, "# Пока, сервер"));
  Click(Item(editor, edit_ids::SaveChange));
  // The mark, the line ends and the other lines as they were.
  EXPECT_EQ(Bytes(hosts), bom + "# Пока, сервер\r\n" + rest);
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no box";
}

TEST_F(TextEndToEnd, ACodePage1252FileIsListedAsWrittenAndAChangedCommentSavedInIt) {
  const std::string rest = "127.0.0.1 localhost\r\n# \x80 na\xefve\r\n";
  Start("# caf\xe9\r\n" + rest);
  HWND editor = OpenEditor();
  EXPECT_EQ(Listed(editor), (Rows{"# café", "127.0.0.1 localhost", "# € naïve"}));
  Change(editor, 0, "# café crème");
  EXPECT_TRUE(RowReads(editor, 0, "# café crème"));
  Click(Item(editor, edit_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts), "# caf\xe9 cr\xe8me\r\n" + rest);

  // Text the code page cannot hold: the box, and the line as it was.
  Change(editor, 0, "# Привет");
  HWND box = program->Dialog(test::kAppTitle);
  EXPECT_EQ(ReadMessageBox(box).text, test::kNotInCodePage);
  Answer(box, IDOK);
  EXPECT_EQ(Listed(editor)[0], "# café crème");
  Click(Item(editor, edit_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts), "# caf\xe9 cr\xe8me\r\n" + rest);
}

}  // namespace
}  // namespace rs::e2e
