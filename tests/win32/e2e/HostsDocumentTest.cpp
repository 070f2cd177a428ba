// One document for the open hosts file, on the real program: the editor lists the file chosen
// last, shows the line its buttons act on, and each box stands over its own copy's window.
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
namespace editor_ids = app::direct_edit_ids;

using HostsDocument = ProgramOnHostsFile;

TEST_F(HostsDocument, FindHostFileThenEntryExistYesListsTheChosenFileAtItsLine) {
  Start("10.0.0.5 in.a\r\n");
  const std::string b = dir.File("b", "127.0.0.1 localhost\r\n10.0.0.7 other.b\r\n10.0.0.5 in.b\r\n");
  Keys(main, "alt+o f");
  OpenDialog open(program->Dialog("Open"));
  open.SetFileName(b);
  open.Ok();
  ASSERT_TRUE(WaitUntil([&] {
    const auto v = setting::Read();
    return v && v->bytes == b + '\0';
  }));

  SetText(Item(main, ids::SiteAddressT), "new.test");
  SetText(Item(main, ids::IPnumberT), "10.0.0.5");
  PostClick(Item(main, ids::ActionButton));
  Answer(program->Dialog(test::kEntryExistsTitle), IDYES);
  HWND editor = program->EditorWindow();
  HWND list = Item(editor, editor_ids::List1);
  EXPECT_EQ(ItemCount(list), 3u) << "the editor lists b, not the file of the start-up";
  EXPECT_EQ(Shown(list).selected, 2);
  EXPECT_EQ(Text(Item(editor, editor_ids::Text1)), "10.0.0.5 in.b");
}

TEST_F(HostsDocument, AfterDeleteAndRefreshTheLineShownSelectedIsTheOneTheButtonsTake) {
  Start("10.0.0.1 alpha.test\r\n# 10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n");
  Click(Item(main, ids::EditFile));
  HWND editor = program->EditorWindow();
  HWND list = Item(editor, editor_ids::List1);
  EXPECT_EQ(Shown(list).selected, 0) << "the load shows the line the buttons act on";
  SelectItem(editor, editor_ids::List1, 1);
  Click(Item(editor, editor_ids::Delete));
  EXPECT_EQ(Shown(list).selected, 1) << "the line that moved into the gap";
  SetText(Item(editor, editor_ids::Text1), "10.9.9.9 new.test");
  Click(Item(editor, editor_ids::Enter));
  EXPECT_EQ(Shown(list).selected, 1);
  Click(Item(editor, editor_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts), "10.0.0.1 alpha.test\r\n10.9.9.9 new.test\r\n") << "Enter replaced the line shown";

  Click(Item(editor, editor_ids::Command1));
  EXPECT_EQ(Shown(list).selected, 1) << "Refresh shows it selected again";
  SetText(Item(editor, editor_ids::Text1), "x");
  Click(Item(editor, editor_ids::Delete));
  EXPECT_EQ(Shown(list).selected, -1) << "past the last line nothing is shown selected";
  Click(Item(editor, editor_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts), "10.0.0.1 alpha.test\r\n");
}

// Another program puts a line first while c.test is selected: within a second the list shows it,
// with the selection still on c.test, and Enter changes c.test.
TEST_F(HostsDocument, TheSelectedLineMovesWithItsLineWhenAnotherProgramPutsALineAbove) {
  Start("10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.3 c.test\r\n10.0.0.4 d.test\r\n");
  Click(Item(main, ids::EditFile));
  HWND editor = program->EditorWindow();
  HWND list = Item(editor, editor_ids::List1);
  SelectItem(editor, editor_ids::List1, 2);
  ASSERT_EQ(Text(Item(editor, editor_ids::Text1)), "10.0.0.3 c.test");
  dir.File("hosts", "10.0.0.9 new.test\r\n10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.3 c.test\r\n10.0.0.4 d.test\r\n");
  ASSERT_TRUE(WaitUntil([&] { return ItemCount(list) == 5u; }));
  EXPECT_EQ(Shown(list).selected, 3);
  EXPECT_EQ(Text(Item(editor, editor_ids::Text1)), "10.0.0.3 c.test");
  SetText(Item(editor, editor_ids::Text1), "10.0.0.3 c-changed.test");
  Click(Item(editor, editor_ids::Enter));
  Click(Item(editor, editor_ids::SaveChange));
  EXPECT_EQ(Bytes(hosts),
            "10.0.0.9 new.test\r\n10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.3 c-changed.test\r\n10.0.0.4 d.test\r\n");
}

TEST_F(HostsDocument, EachCopysBoxStandsOverThatCopysWindow) {
  Start();
  Program second(dir.path());
  HWND secondMain = second.MainWindow();
  for (auto [copy, window] : {std::pair<const Program*, HWND>{&*program, main}, {&second, secondMain}}) {
    PostClick(Item(window, ids::ActionButton));
    HWND box = copy->Dialog(test::kAppTitle);
    EXPECT_EQ(ReadMessageBox(box).text, test::kFieldsEmpty);
    EXPECT_EQ(GetWindow(box, GW_OWNER), window);
    Answer(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(window) != FALSE; }));
  }
}

TEST_F(HostsDocument, WithNoEditsAnotherProgramsAppendShowsInTheListWithNoBox) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 a.test\r\n";
  Start(file);
  Click(Item(main, ids::EditFile));
  HWND editor = program->EditorWindow();
  HWND list = Item(editor, editor_ids::List1);
  SelectItem(editor, editor_ids::List1, 1);
  ASSERT_EQ(ItemCount(list), 2u);
  dir.File("hosts", file + "10.0.0.2 outside.test\r\n");
  // At the latest at the editor's next look at the file, a second from now.
  EXPECT_TRUE(WaitUntil([&] { return ItemCount(list) == 3u; }, Millis(4000)));
  EXPECT_EQ(Shown(list).selected, 1);
  EXPECT_EQ(Text(Item(editor, editor_ids::Text1)), "10.0.0.1 a.test");
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no box";
  // Saved as it is now, nothing is asked and nothing lost.
  Click(Item(editor, editor_ids::SaveChange));
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor});
  EXPECT_EQ(Bytes(hosts), file + "10.0.0.2 outside.test\r\n");
}

TEST_F(HostsDocument, SaveKeepsTheListsLineOneAndAnotherProgramsAppendWithNoBox) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n";
  Start(file);
  Click(Item(main, ids::EditFile));
  HWND editor = program->EditorWindow();
  SelectItem(editor, editor_ids::List1, 0);
  SetText(Item(editor, editor_ids::Text1), "127.0.0.1 localhost mine");
  Click(Item(editor, editor_ids::Enter));
  dir.File("hosts", file + "10.0.0.9 outside.test\r\n");
  Click(Item(editor, editor_ids::SaveChange));
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor}) << "no box";
  EXPECT_EQ(Bytes(hosts), "127.0.0.1 localhost mine\r\n10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.9 outside.test\r\n");
  EXPECT_EQ(ItemCount(Item(editor, editor_ids::List1)), 4u) << "the list shows the file as saved";
}

TEST_F(HostsDocument, BothChangingLineOneAskAndEachAnswerWritesWhatItSays) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n";
  const std::string theirs = "127.0.0.1 theirs\r\n10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n";
  const struct {
    int press;
    std::string saved;
  } cases[] = {
      {IDYES, "127.0.0.1 ours\r\n10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n"},
      {IDNO, theirs},
      {IDCANCEL, theirs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    Start(file);
    Click(Item(main, ids::EditFile));
    HWND editor = program->EditorWindow();
    SelectItem(editor, editor_ids::List1, 0);
    SetText(Item(editor, editor_ids::Text1), "127.0.0.1 ours");
    Click(Item(editor, editor_ids::Enter));
    dir.File("hosts", theirs);
    PostClick(Item(editor, editor_ids::SaveChange));
    HWND box = program->Dialog(test::kAppTitle);
    const MessageBoxView view = ReadMessageBox(box);
    EXPECT_EQ(view.text, test::BothChanged(1, "127.0.0.1 ours", "127.0.0.1 theirs"));
    EXPECT_EQ(view.buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(GetWindowLongA(Item(box, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "Cancel is the default";
    EXPECT_EQ(GetWindow(box, GW_OWNER), editor);
    Answer(box, c.press);
    EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{editor}; }));
    EXPECT_EQ(Bytes(hosts), c.saved);
    program.reset();
  }
}

}  // namespace
}  // namespace rs::e2e
