// The editor list's context menu on the real program, worked as a person would: by the keyboard
// (Tab to the list, the arrows, Shift+F10 or the menu key, the entries' access keys, Ctrl+Z and
// Ctrl+C) and by a right-click on a row. Menus belong to their process, so the menu is only ever
// reached through the X server; each case ends with Save to file and the file's exact bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Driver.h"
#include "Fixture.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace edit_ids = app::direct_edit_ids;

// What the clipboard holds in this format, as another program reads it.
std::optional<std::wstring> Clipboard(UINT format) {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE data = GetClipboardData(format)) {
    if (const void* at = GlobalLock(data)) {
      if (format == CF_UNICODETEXT) {
        text = static_cast<const wchar_t*>(at);
      } else {
        const std::string ansi = static_cast<const char*>(at);
        text = std::wstring(ansi.begin(), ansi.end());
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

class ListMenu : public ProgramOnHostsFile {
 protected:
  HWND OpenEditor() {
    PostClick(Item(main, ids::EditFile));
    editor = program->EditorWindow();
    list = Item(editor, edit_ids::List1);
    field = Item(editor, edit_ids::Text1);
    return editor;
  }
  // Keys, then waits for the edit field to show `text`.
  void KeysShowing(std::string_view keys, std::string_view text) {
    Keys(editor, keys);
    EXPECT_TRUE(WaitUntil([&] { return Text(field) == text; }))
        << "after " << keys << " the field shows \"" << Text(field) << "\"";
  }
  // The middle of the row as the screen shows it.
  POINT RowOnScreen(long row) {
    DWORD_PTR height = 0, top = 0;
    SendMessageTimeoutA(list, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 5000, &height);
    SendMessageTimeoutA(list, LB_GETTOPINDEX, 0, 0, SMTO_ABORTIFHUNG, 5000, &top);
    POINT at{20, static_cast<LONG>((row - static_cast<long>(top)) * static_cast<long>(height) +
                                   static_cast<long>(height) / 2)};
    ClientToScreen(list, &at);
    return at;
  }
  void Save() {
    Click(Item(editor, edit_ids::SaveChange));
  }

  HWND editor = nullptr, list = nullptr, field = nullptr;
};

TEST_F(ListMenu, ByTheKeyboard) {
  Start("10.0.0.1 a.test\r\n# 10.0.0.2 b.test\n# written by hand\r\n10.0.0.4 d.test");
  OpenEditor();
  Keys(editor, "Tab");  // from Exit, where the focus starts, to the list
  // The load shows the first line selected; the field takes a line once the keys move to it.
  KeysShowing("Down", "# 10.0.0.2 b.test");
  KeysShowing("Up", "10.0.0.1 a.test");
  KeysShowing("shift+F10 d", "# 10.0.0.1 a.test");  // Disable line
  KeysShowing("Down", "# 10.0.0.2 b.test");
  KeysShowing("Menu e", "10.0.0.2 b.test");  // Enable line, by the menu key
  KeysShowing("Down", "# written by hand");
  // A plain comment cannot be enabled: the greyed entry does nothing, and Esc closes the menu.
  Keys(editor, "shift+F10 e Escape");
  KeysShowing("Down", "10.0.0.4 d.test");
  KeysShowing("shift+F10 d", "# 10.0.0.4 d.test");
  // Ctrl+Z takes the last change back and selects its line.
  KeysShowing("Up", "# written by hand");
  KeysShowing("ctrl+z", "10.0.0.4 d.test");
  EXPECT_EQ(Shown(list).selected, 3);
  // Delete, then Ctrl+Z with the focus on the Delete button: the line is back at its place.
  Keys(editor, "alt+d");
  ASSERT_TRUE(WaitUntil([&] { return ItemCount(list) == 3; }));
  KeysShowing("ctrl+z", "10.0.0.4 d.test");
  EXPECT_EQ(ItemCount(list), 4u);
  EXPECT_EQ(Shown(list).selected, 3);

  // Ctrl+C on the list, and Copy from the menu.
  Keys(editor, "shift+Tab shift+Tab");  // from Delete, past the edit field, back to the list
  ASSERT_TRUE(WaitUntil([&] { return FocusIn(editor) == list; }));
  Keys(editor, "ctrl+c");
  EXPECT_TRUE(WaitUntil([&] { return Clipboard(CF_UNICODETEXT) == L"10.0.0.4 d.test"; }));
  EXPECT_EQ(Clipboard(CF_TEXT), L"10.0.0.4 d.test");
  KeysShowing("Up Up", "10.0.0.2 b.test");
  Keys(editor, "shift+F10 c");
  EXPECT_TRUE(WaitUntil([&] { return Clipboard(CF_TEXT) == L"10.0.0.2 b.test"; }));
  EXPECT_EQ(Clipboard(CF_UNICODETEXT), L"10.0.0.2 b.test");

  // In the edit field, Ctrl+Z is the field's own undo: the list keeps its lines.
  Keys(editor, "Tab");
  ASSERT_TRUE(WaitUntil([&] { return FocusIn(editor) == field; }));
  Keys(editor, "x");
  ASSERT_TRUE(WaitUntil([&] { return Text(field) == "x"; }));
  KeysShowing("ctrl+z", "10.0.0.2 b.test");
  Keys(editor, "alt+s");
  EXPECT_TRUE(WaitUntil([&] {
    return Bytes(hosts) == "# 10.0.0.1 a.test\r\n10.0.0.2 b.test\n# written by hand\r\n10.0.0.4 d.test\r\n";
  })) << Bytes(hosts);
}

TEST_F(ListMenu, ARightClickSelectsTheRowAndOpensTheMenuThere) {
  Start("127.0.0.1 localhost\r\n10.0.0.1 server1\r\n# 10.0.0.2 server2\r\n");
  OpenEditor();
  SelectItem(editor, edit_ids::List1, 0);
  MouseClick(editor, RowOnScreen(1), 3);
  ASSERT_TRUE(WaitUntil([&] { return Text(field) == "10.0.0.1 server1"; })) << "the right-click selected the row";
  EXPECT_EQ(Shown(list).selected, 1);
  KeysShowing("d", "# 10.0.0.1 server1");
  MouseClick(editor, RowOnScreen(2), 3);
  ASSERT_TRUE(WaitUntil([&] { return Text(field) == "# 10.0.0.2 server2"; }));
  KeysShowing("e", "10.0.0.2 server2");
  // Undo from the menu, at the row under the pointer.
  MouseClick(editor, RowOnScreen(0), 3);
  ASSERT_TRUE(WaitUntil([&] { return Text(field) == "127.0.0.1 localhost"; }));
  KeysShowing("u", "# 10.0.0.2 server2");
  Save();
  EXPECT_EQ(Bytes(hosts), "127.0.0.1 localhost\r\n# 10.0.0.1 server1\r\n# 10.0.0.2 server2\r\n");
}

}  // namespace
}  // namespace rs::e2e
