// Access keys on the real program, typed through the X server as a person types them: a key that
// one button carries presses it at once; a key two buttons share (E: Exit and Edit file, and in
// the editor Exit and Enter) only moves the focus, and Enter then presses the focused button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "Fixture.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace edit_ids = app::direct_edit_ids;

class AccessKeys : public ProgramOnHostsFile {
 protected:
  // Waits until the control with this id has the focus; false when it did not get it in time.
  bool FocusReaches(HWND window, int id) {
    HWND control = Item(window, id);
    return WaitUntil([&] { return FocusIn(window) == control; });
  }
  std::string Focused(HWND window) {
    HWND focus = FocusIn(window);
    return focus ? std::to_string(GetDlgCtrlID(focus)) : "none";
  }
};

TEST_F(AccessKeys, OnTheMainWindowTheSharedEMovesTheFocusAndEnterPressesIt) {
  Start();
  ASSERT_TRUE(FocusReaches(main, ids::SiteAddressT)) << "focus on " << Focused(main);

  Keys(main, "alt+e");
  EXPECT_TRUE(FocusReaches(main, ids::Exit)) << "focus on " << Focused(main);
  EXPECT_TRUE(program->Running()) << "Alt+E pressed Exit";
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main});

  Keys(main, "alt+e");
  EXPECT_TRUE(FocusReaches(main, ids::EditFile)) << "focus on " << Focused(main);
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main}) << "Alt+E pressed Edit file";

  Keys(main, "Return");
  HWND editor = program->EditorWindow();
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor});
}

TEST_F(AccessKeys, OnTheMainWindowAUniqueKeyPressesItsButtonAtOnce) {
  Start();
  HWND site = Item(main, ids::SiteAddressT), ip = Item(main, ids::IPnumberT);
  SetText(site, "localhost");
  // Find IP: a name query, answered from the hosts file of this loopback-only namespace.
  Keys(main, "alt+f");
  EXPECT_TRUE(WaitUntil([&] { return Text(ip) == "127.0.0.1"; })) << "IP number: " << Text(ip);
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main});

  Keys(main, "alt+c");
  EXPECT_TRUE(WaitUntil([&] { return Text(site).empty() && Text(ip).empty(); }))
      << "Site address: " << Text(site) << ", IP number: " << Text(ip);
  EXPECT_TRUE(program->Running());
}

TEST_F(AccessKeys, InTheEditorEachKeyPressesItsButtonAndTheSharedEMovesTheFocus) {
  Start("127.0.0.1 localhost\r\n10.0.0.1 server1\r\n");
  PostClick(Item(main, ids::EditFile));
  HWND editor = program->EditorWindow();
  HWND list = Item(editor, edit_ids::List1), field = Item(editor, edit_ids::Text1);
  ASSERT_TRUE(FocusReaches(editor, edit_ids::Exit)) << "focus on " << Focused(editor);

  // Delete: the selected line goes, the field empties.
  SelectItem(editor, edit_ids::List1, 1);
  ASSERT_EQ(Text(field), "10.0.0.1 server1");
  Keys(editor, "alt+d");
  EXPECT_TRUE(WaitUntil([&] { return ItemCount(list) == 1; })) << ItemCount(list) << " lines";
  EXPECT_EQ(Text(field), "");

  // Refresh: the file's two lines again.
  Keys(editor, "alt+r");
  EXPECT_TRUE(WaitUntil([&] { return ItemCount(list) == 2; })) << ItemCount(list) << " lines";

  // E is Exit's and Enter's: from Refresh (the last in tab order) round to Exit, then to Enter,
  // which the Enter key presses.
  SelectItem(editor, edit_ids::List1, 1);
  SetText(field, "10.0.0.1 changed");
  Keys(editor, "alt+e");
  EXPECT_TRUE(FocusReaches(editor, edit_ids::Exit)) << "focus on " << Focused(editor);
  Keys(editor, "alt+e");
  EXPECT_TRUE(FocusReaches(editor, edit_ids::Enter)) << "focus on " << Focused(editor);
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "Alt+E pressed Exit";
  Keys(editor, "Return");

  // Save to file writes what Enter changed.
  Keys(editor, "alt+s");
  EXPECT_TRUE(WaitUntil([&] { return Bytes(hosts) == "127.0.0.1 localhost\r\n10.0.0.1 changed\r\n"; }))
      << Bytes(hosts);

  // From Save to file the shared E reaches Exit, and Enter leaves the editor.
  Keys(editor, "alt+e");
  EXPECT_TRUE(FocusReaches(editor, edit_ids::Exit)) << "focus on " << Focused(editor);
  Keys(editor, "Return");
  main = program->MainWindow();
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
}

}  // namespace
}  // namespace rs::e2e
