// The focus each time a window comes up, checked by typing through the X server as a person does
// straight after it: nothing here picks a window for the keys, so a window that came up inactive,
// or with the focus on its frame, shows as text gone astray or a button pressed.
#include <gtest/gtest.h>

#include <optional>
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

class Focus : public ProgramOnHostsFile {
 protected:
  // Waits until `window` is the active window and the control `id` in it has the focus, and the X
  // server sends the keys there too: a window manager gives a new window the X focus a moment later.
  void ExpectActiveWithFocusOn(HWND window, int id) {
    HWND control = Item(window, id);
    const bool reached = WaitUntil([&] { return GetForegroundWindow() == window && FocusIn(window) == control; });
    EXPECT_TRUE(reached) << "active: " << Describe(GetForegroundWindow()) << ", focus on "
                         << Describe(FocusIn(window)) << "; wanted control " << id;
    // On the Wine desktop the X focus stays on the desktop's own window.
    const unsigned long own = XWindowOf(window), desktop = XWindowOf(GetDesktopWindow());
    std::optional<unsigned long> x;
    EXPECT_TRUE(WaitUntil([&] { return !(x = XFocus()) || *x == own || (desktop && *x == desktop); }))
        << "X focus on " << x.value_or(0) << ", the window's X window is " << own << ", the desktop's " << desktop;
    // A person types once the window is up and answering: its thread has handled what it was sent
    // (a dialog just closed is gone for good), and Wine has had a moment to take in the focus change.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    Sleep(150);
  }
  static std::string Describe(HWND w) {
    if (!w) return "none";
    char title[128] = {};
    GetWindowTextA(w, title, sizeof title);
    return ClassName(w) + " \"" + title + "\" id " + std::to_string(GetDlgCtrlID(w));
  }
  // Types a site name and expects it in Site address, with no box and nothing else changed.
  void TypeIntoSiteAddress() {
    HWND site = Item(main, ids::SiteAddressT);
    const std::string before = Text(site);
    TypeText("example.com");
    EXPECT_TRUE(WaitUntil([&] { return Text(site) == before + "example.com"; })) << "Site address: " << Text(site);
    EXPECT_EQ(Text(Item(main, ids::IPnumberT)), "");
    EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main}) << "a key pressed a button";
  }
  // In the editor, with the focus on Exit: a letter that no control carries changes nothing, and
  // Space presses Exit, which brings the main window back.
  void LeaveTheEditorByKeyboard(HWND editor) {
    ExpectActiveWithFocusOn(editor, edit_ids::Exit);
    TypeText("x");
    TypeKeys("space");
    main = program->MainWindow();
    EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }))
        << "Space did not press Exit, or a box came up";
  }
};

TEST_F(Focus, FirstStartThroughTheDialogLeavesTheMainWindowActiveWithSiteAddressFocused) {
  setting::Remove();
  hosts = dir.File("hosts", kLocalhostHosts);
  program.emplace(dir.path());
  Answer(program->Dialog(test::kAppTitle), IDOK);
  OpenDialog open(program->Dialog("Open"));
  open.SetFileName(hosts);
  open.Ok();
  main = program->MainWindow();

  ExpectActiveWithFocusOn(main, ids::SiteAddressT);
  TypeIntoSiteAddress();
}

TEST_F(Focus, StartWithARememberedPathLeavesTheMainWindowActiveWithSiteAddressFocused) {
  Start();
  ExpectActiveWithFocusOn(main, ids::SiteAddressT);
  TypeIntoSiteAddress();
}

TEST_F(Focus, EditFileThenExitByKeyboardGivesEachWindowItsFirstControl) {
  Start();
  ExpectActiveWithFocusOn(main, ids::SiteAddressT);
  RECT opened{};
  GetWindowRect(main, &opened);
  SetWindowPos(main, nullptr, opened.left + 40, opened.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ExpectActiveWithFocusOn(main, ids::SiteAddressT);
  // Alt+E twice reaches Edit file (Exit shares the key), Enter presses it.
  TypeKeys("alt+e alt+e Return");
  LeaveTheEditorByKeyboard(program->EditorWindow());

  // The main window was unloaded and loaded anew: its first control has the focus again, Edit
  // file is no longer the default button it was while it had the focus, and the window stands
  // where a new one opens.
  ExpectActiveWithFocusOn(main, ids::SiteAddressT);
  EXPECT_EQ(GetWindowLongA(Item(main, ids::EditFile), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  RECT now{};
  GetWindowRect(main, &now);
  EXPECT_EQ(now.left, opened.left);
  EXPECT_EQ(now.top, opened.top);
  TypeIntoSiteAddress();
}

TEST_F(Focus, AfterEntryExistTheMainWindowComesBackWithItsFieldsAndItsFocus) {
  Start();
  ExpectActiveWithFocusOn(main, ids::SiteAddressT);
  TypeText("localhost");
  TypeKeys("Tab Tab Tab Tab Tab Tab Tab");  // round to IP number, the last in tab order
  TypeText("127.0.0.1");
  TypeKeys("alt+a");
  HWND box = program->Dialog(test::kEntryExistsTitle);
  EXPECT_EQ(GetForegroundWindow(), box);
  Answer(box, IDYES);

  LeaveTheEditorByKeyboard(program->EditorWindow());

  // Hidden, not unloaded: the fields are kept, and the focus is back on Add, which the access key
  // had moved it to, as Windows gives a window its focus back.
  EXPECT_EQ(Text(Item(main, ids::SiteAddressT)), "localhost");
  EXPECT_EQ(Text(Item(main, ids::IPnumberT)), "127.0.0.1");
  ExpectActiveWithFocusOn(main, ids::ActionButton);
  // A letter no control carries presses nothing; Tab goes on from Add to Clear.
  TypeText("x");
  TypeKeys("Tab");
  ExpectActiveWithFocusOn(main, ids::Clear);
  EXPECT_EQ(Text(Item(main, ids::SiteAddressT)), "localhost");
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main});
}

}  // namespace
}  // namespace rs::e2e
