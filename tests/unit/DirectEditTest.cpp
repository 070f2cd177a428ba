// The direct edit window as transcripts: opening it from the main window, loading, selecting,
// changing, deleting, refreshing and leaving.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "hosts/lines/HostsLines.h"
#include "support/Layouts.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::direct_edit_ids;
namespace main_id = app::ravelstone_ids;
using platform::Shortcut;
using platform::mb::kInformationOk;
using platform::mb::kOkOnly;
using Items = std::vector<std::string>;

class DirectEditWindow : public ::testing::Test {
 protected:
  // Puts `bytes` in the hosts file, starts the program and presses Edit file.
  test::FakeWindow& Open(const std::string& bytes) {
    test::WriteBytes(hosts, bytes);
    return p.OpenEditor(hosts);
  }
  Items List() { return p.EditorWindow().items(id::List1); }

  test::Program p;
  std::string hosts = p.dir.file("hosts");
};

TEST_F(DirectEditWindow, LoadsOneItemPerLineWithItsExactText) {
  const std::string longLine(300, 'x');
  const struct {
    const char* name;
    std::string bytes;
    Items items;
  } cases[] = {
      {"CR LF", "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n", {"127.0.0.1 localhost", "10.0.0.1 server1"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"blank lines", "\r\na\r\n\r\n\r\n", {"", "a", "", ""}},
      {"last line without end", "a\r\nb", {"a", "b"}},
      {"only an end", "\r\n", {""}},
      {"empty", "", {}},
      {"commas, quotes, spaces and tabs stay", "# old, 10.0.0.5 intranet\r\n  \"x, y\" \t z  \r\n",
       {"# old, 10.0.0.5 intranet", "  \"x, y\" \t z  "}},
      {"long line", longLine + "\r\nend", {longLine, "end"}},
      // Not UTF-8: shown in the ANSI code page.
      {"NUL and high bytes", std::string("a\0b\r\n\xe9\xff\r\n", 9), {std::string("a\0b", 3), "éÿ"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Program q;
    const auto path = q.dir.file("hosts");
    test::WriteBytes(path, c.bytes);
    EXPECT_EQ(q.OpenEditor(path).items(id::List1), c.items);
    EXPECT_EQ(q.directEdit.LineCount(), c.items.size());
    EXPECT_TRUE(q.messageBox.shown.empty());
  }
}

TEST_F(DirectEditWindow, EditFileAndManualEditSwitchWindowsAndRunTheStartUpBehind) {
  for (const int command : {main_id::EditFile, main_id::OptMenu1}) {
    test::Program q;
    const auto path = q.dir.file("hosts");
    test::WriteBytes(path, "a\r\n");
    q.Remember(path);
    q.Start();
    q.MainWindow().type(main_id::SiteAddressT, "typed.example");
    q.MainWindow().type(main_id::IPnumberT, "10.0.0.9");
    const int created = q.windows.created;
    q.MainWindow().click(command);

    auto& editor = q.EditorWindow();
    EXPECT_TRUE(editor.visible());
    EXPECT_EQ(editor.caption(), test::kEditorCaption);
    EXPECT_EQ(q.directEdit.FilePath(), path);
    EXPECT_EQ(editor.items(id::List1), Items{"a"});
    // The main window was unloaded and loaded again, hidden, by the editor reading its field: in
    // the window it had, made as new, so only the editor's is made.
    EXPECT_EQ(q.windows.created, created + 1);
    ASSERT_TRUE(q.MainLoaded());
    EXPECT_FALSE(q.MainWindow().visible());
    EXPECT_EQ(q.MainWindow().text(main_id::SiteAddressT), "");

    editor.click(id::Exit);
    EXPECT_FALSE(q.EditorLoaded());
    EXPECT_TRUE(q.MainWindow().visible());
    EXPECT_EQ(q.MainWindow().text(main_id::SiteAddressT), "");
    EXPECT_EQ(q.MainWindow().text(main_id::IPnumberT), "");
    EXPECT_EQ(q.windows.created, created + 1) << "showing the loaded main window makes no new one";
    EXPECT_FALSE(q.windows.ended);
  }
}

TEST_F(DirectEditWindow, LayoutInTabOrderWithExitFirst) {
  const auto& spec = app::DirectEditLayout();
  test::ExpectSoundLayout(spec);
  EXPECT_EQ(spec.placement, platform::Placement::CentreScreen);
  EXPECT_EQ(test::TabOrder(spec), (std::vector<int>{id::Exit, id::List1, id::Text1, id::Label1, id::Delete,
                                                    id::Enter, id::SaveChange, id::Command1}));
  // "&Exit" and "&Enter" both mark E: the key moves between them and presses neither.
  EXPECT_EQ(test::SharedAccessKeys(spec), (std::map<char32_t, std::vector<int>>{{U'E', {id::Exit, id::Enter}}}));
  EXPECT_EQ(test::CaptionOf(spec, id::Label1), "Edit  Entry");
  EXPECT_EQ(test::CaptionOf(spec, id::Delete), "&Delete ");
}

TEST_F(DirectEditWindow, AMissingFileCallsFileNotFoundOnceAndRefreshReadsTheChoice) {
  const std::string chosen = p.dir.file("chosen");
  p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
  p.dialogs.choose(chosen);
  auto& w = p.OpenEditor(hosts);
  ASSERT_TRUE(p.messageBox.done());
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(p.directEdit.LineCount(), 0u);
  EXPECT_TRUE(w.visible());
  // One path for both windows: Refresh reads the file just chosen, and the hidden field shows it.
  EXPECT_EQ(p.directEdit.FilePath(), chosen);
  EXPECT_EQ(p.MainWindow().text(app::ravelstone_ids::HostsFile), chosen);
  p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
  p.dialogs.cancel();
  w.click(id::Command1);
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_EQ(p.dialogs.opened.size(), 2u);
  // Once the file is there, Refresh lists it.
  test::WriteBytes(chosen, "x\r\n");
  w.click(id::Command1);
  EXPECT_EQ(List(), Items{"x"});
}

TEST_F(DirectEditWindow, OtherOpenFailuresLeaveTheListEmptyAndOnlyAHeldFileOrAFolderSaysSo) {
  const std::string folder = p.dir.file("folder");
  test::MakeDir(folder);
  const std::string held = p.dir.file("held");
  test::WriteBytes(held, "kept\r\n");
  p.realFiles.lock(held);
  for (const std::string& path : {p.dir.file("nofolder") + "/hosts", folder, held}) {
    // Only a file that another program held past the wait gets a word, that it is in use, and a
    // folder, that it is no file.
    if (path == held) p.messageBox.expect(test::kHostsInUse, platform::mb::kStopOk, test::kAppTitle);
    if (path == folder) p.messageBox.expect(test::NotAFile(folder), platform::mb::kStopOk, test::kAppTitle);
    SCOPED_TRACE(path);
    p.Remember(path);
    p.main.Unload();
    p.Start();
    p.MainWindow().click(main_id::EditFile);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(p.directEdit.LineCount(), 0u);
    EXPECT_TRUE(p.EditorWindow().visible());
    p.EditorWindow().click(id::Exit);
  }
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_EQ(p.messageBox.shown.size(), 2u);
  EXPECT_TRUE(p.dialogs.opened.empty());
}

TEST_F(DirectEditWindow, SelectingPutsTheItemsExactTextInTheEditField) {
  auto& w = Open("a\r\n  spaced, \"quoted\"  \r\n\r\nlast");
  w.select(id::List1, 1);
  EXPECT_EQ(p.directEdit.SelectedIndex, 1u);
  EXPECT_EQ(w.text(id::Text1), "  spaced, \"quoted\"  ");
  w.select(id::List1, 3);
  EXPECT_EQ(w.text(id::Text1), "last");
  // A blank item gives an empty field, which leaves Delete inert.
  w.select(id::List1, 2);
  EXPECT_EQ(w.text(id::Text1), "");
  w.click(id::Delete);
  EXPECT_EQ(List().size(), 4u);
  // A click that reports no selection changes nothing.
  w.type(id::Text1, "typed");
  w.listBox(id::List1).clear();
  w.click(id::List1);
  EXPECT_EQ(p.directEdit.SelectedIndex, 2u);
  EXPECT_EQ(w.text(id::Text1), "typed");
}

TEST_F(DirectEditWindow, EnterReplacesTheCurrentItemByTheTextAsTyped) {
  auto& w = Open("a\r\nb\r\nc\r\n");
  // Before any selection the current item is the first.
  w.type(id::Text1, "  first, typed ");
  w.click(id::Enter);
  EXPECT_EQ(List(), (Items{"  first, typed ", "b", "c"}));
  w.select(id::List1, 2);
  w.type(id::Text1, "");
  w.click(id::Enter);
  EXPECT_EQ(List()[2], "c") << "an empty field changes nothing";
  w.type(id::Text1, "   ");
  w.click(id::Enter);
  EXPECT_EQ(List()[2], "   ") << "spaces count as text";
  EXPECT_EQ(p.directEdit.LineCount(), 3u);
  EXPECT_EQ(p.directEdit.SelectedIndex, 2u);
  EXPECT_EQ(w.text(id::Text1), "   ");
}

TEST_F(DirectEditWindow, EnterRefusesALineBreakAndKeepsOtherBytesALineMayHold) {
  const struct {
    const char* name;
    std::string text;
    bool refused;
  } cases[] = {
      {"CR LF in the middle", "10.0.0.1 a\r\n127.6.6.6 evil.test", true},
      {"LF in the middle", "10.0.0.1 a\n127.6.6.6 evil.test", true},
      {"CR in the middle", "10.0.0.1 a\r127.6.6.6 evil.test", true},
      {"CR LF at the end", "10.0.0.1 a\r\n", true},
      {"CR at the end", "10.0.0.1 a\r", true},
      {"LF at the start", "\n10.0.0.1 a", true},
      {"CR at the start", "\r10.0.0.1 a", true},
      {"only a line break", "\r\n", true},
      {"TAB", "10.0.0.1\ta\t", false},
      {"other control bytes", "\x01\x1f 10.0.0.1 a\x7f\f\v", false},
      {"high bytes", "10.0.0.1 \xe9\xff\x81", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Program q;
    const auto path = q.dir.file("hosts");
    test::WriteBytes(path, "a\r\nb\r\n");
    auto& w = q.OpenEditor(path);
    w.select(id::List1, 1);
    w.type(id::Text1, c.text);
    if (c.refused) q.messageBox.expect(test::kEditNotOneLine, platform::mb::kStopOk, test::kAppTitle);
    w.click(id::Enter);
    EXPECT_TRUE(q.messageBox.done());
    EXPECT_EQ(w.items(id::List1), (Items{"a", c.refused ? "b" : c.text}));
    EXPECT_EQ(w.text(id::Text1), c.text) << "the field keeps its text";
    EXPECT_EQ(q.directEdit.LineCount(), 2u);
    w.click(id::SaveChange);
    EXPECT_EQ(test::ReadBytes(path), "a\r\n" + (c.refused ? std::string("b") : c.text) + "\r\n");
  }
}

TEST_F(DirectEditWindow, EnterOnAnUntouchedFieldKeepsALineTheFieldCannotShowWhole) {
  const std::string withNul("10.0.0.1 a\0b", 12);
  auto& w = Open(withNul + "\r\nc\r\n");
  w.select(id::List1, 0);
  EXPECT_EQ(w.text(id::Text1), "10.0.0.1 a") << "a field ends at the NUL";
  w.click(id::Enter);
  EXPECT_EQ(List()[0], withNul);
  w.click(id::SaveChange);
  EXPECT_EQ(test::ReadBytes(hosts), withNul + "\r\nc\r\n");
  // Typed text replaces it as usual, also the same text typed again after a change.
  w.type(id::Text1, "10.0.0.1 z");
  w.click(id::Enter);
  EXPECT_EQ(List()[0], "10.0.0.1 z");
  w.type(id::Text1, "10.0.0.1 a");
  w.click(id::Enter);
  EXPECT_EQ(List()[0], "10.0.0.1 a");
}

TEST_F(DirectEditWindow, DeleteRemovesTheCurrentItemAndThenTheOneAfterIt) {
  auto& w = Open("a\r\nb\r\nc\r\nd\r\n");
  w.type(id::Text1, "anything");
  w.click(id::Delete);  // no selection yet: the first item
  EXPECT_EQ(List(), (Items{"b", "c", "d"}));
  EXPECT_EQ(w.text(id::Text1), "");
  w.select(id::List1, 1);  // "c"
  w.click(id::Delete);
  w.type(id::Text1, "again");
  w.click(id::Delete);  // the item that followed, at the same index
  EXPECT_EQ(List(), (Items{"b"}));
  EXPECT_EQ(p.directEdit.LineCount(), 1u);
  w.type(id::Text1, "   ");
  w.select(id::List1, 0);
  w.type(id::Text1, "   ");
  w.click(id::Delete);
  EXPECT_EQ(List(), (Items{"b"})) << "spaces alone do not arm Delete";
}

TEST_F(DirectEditWindow, EnterAndDeleteNamingNoItemDoNothing) {
  auto& w = Open("a\r\nb\r\n");
  w.select(id::List1, 1);
  w.click(id::Delete);  // the field holds "b"
  ASSERT_EQ(List(), Items{"a"});
  // SelectedIndex now names no item.
  w.type(id::Text1, "typed");
  w.click(id::Enter);
  w.click(id::Delete);
  EXPECT_EQ(List(), Items{"a"});
  EXPECT_EQ(p.directEdit.LineCount(), 1u);
  EXPECT_EQ(w.text(id::Text1), "typed");

  // An empty list, with SelectedIndex still 0.
  test::Program q;
  test::WriteBytes(q.dir.file("hosts"), "");
  auto& empty = q.OpenEditor(q.dir.file("hosts"));
  empty.type(id::Text1, "typed");
  empty.click(id::Enter);
  empty.click(id::Delete);
  EXPECT_TRUE(empty.items(id::List1).empty());
  EXPECT_EQ(q.directEdit.LineCount(), 0u);
  EXPECT_EQ(empty.text(id::Text1), "typed");
}

TEST_F(DirectEditWindow, RefreshRestoresTheListAndKeepsSelectionAndField) {
  auto& w = Open("a\r\nb\r\nc\r\n");
  w.select(id::List1, 1);
  w.type(id::Text1, "changed");
  w.click(id::Enter);
  w.click(id::Delete);
  w.type(id::Text1, "still typed");
  w.click(id::Command1);
  EXPECT_EQ(List(), (Items{"a", "b", "c"}));
  EXPECT_EQ(p.directEdit.LineCount(), 3u);
  EXPECT_EQ(p.directEdit.SelectedIndex, 1u);
  EXPECT_EQ(w.text(id::Text1), "still typed");
  // A Refresh reads the path it has: not the main window's field again.
  p.MainWindow().type(main_id::HostsFile, p.dir.file("other"));
  test::WriteBytes(hosts, "new\n");
  w.click(id::Command1);
  EXPECT_EQ(List(), Items{"new"});
  EXPECT_EQ(p.directEdit.FilePath(), hosts);
}

TEST_F(DirectEditWindow, TheListScrollsSidewaysToItsLongestLineMeasuringOnlyAFew) {
  // A block list with one long line in its middle, and a longer one that shows only to its NUL.
  std::string file;
  for (int i = 0; i < 3000; ++i) {
    if (i == 1500) file.append("10.0.0.1 ").append(291, 'x');
    else file.append("0.0.0.0 ads").append(std::to_string(i)).append(".example");
    file.append("\r\n");
  }
  file.append("10.0.0.2 cut", 12).append(1, '\0').append(400, 'y').append("\r\n");
  auto& w = Open(file);
  EXPECT_EQ(w.listWidth(id::List1), 300u);
  EXPECT_LE(w.listMeasured(id::List1), hosts::HostsLines::kLongestKept) << "a few lines measured, not all";

  // Enter that makes a line wider widens the list; a narrower one, or a Delete, keeps the room.
  w.select(id::List1, 0);
  w.type(id::Text1, std::string(600, 'w'));
  w.click(id::Enter);
  EXPECT_EQ(w.listWidth(id::List1), 600u);
  w.type(id::Text1, "short");
  w.click(id::Enter);
  EXPECT_EQ(w.listWidth(id::List1), 600u);
  w.type(id::Text1, "long line\ntwo");  // refused: no line changes
  p.messageBox.expect(test::kEditNotOneLine, platform::mb::kStopOk, test::kAppTitle);
  w.click(id::Enter);
  w.click(id::Delete);
  EXPECT_EQ(w.listWidth(id::List1), 600u);

  // Refresh and a new load set it afresh from the file as it is.
  w.click(id::Command1);
  EXPECT_EQ(w.listWidth(id::List1), 300u);
  // The list's menu changes a line as Enter does: the "# " of Disable widens it too.
  w.rightClick(id::List1, 1500, id::mnuDisable);
  EXPECT_EQ(w.listWidth(id::List1), 302u);
  w.click(id::Command1);
  EXPECT_EQ(w.listWidth(id::List1), 300u);
  test::WriteBytes(hosts, "127.0.0.1 localhost\r\n");
  w.click(id::Command1);
  EXPECT_EQ(w.listWidth(id::List1), 19u);
  // A tab reaches on to the next stop, as the list draws it.
  test::WriteBytes(hosts, "127.0.0.1\tlocalhost\r\n");
  w.click(id::Command1);
  EXPECT_EQ(w.listWidth(id::List1), 25u);
  w.click(id::Exit);
  test::WriteBytes(hosts, "");
  p.MainWindow().click(main_id::EditFile);
  EXPECT_EQ(p.EditorWindow().listWidth(id::List1), 0u);
}

TEST_F(DirectEditWindow, ExitAndTheCloseBoxDiscardChangesAndBringTheMainWindowBack) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Exit");
    test::Program q;
    const auto path = q.dir.file("hosts");
    test::WriteBytes(path, "a\r\nb\r\n");
    auto& w = q.OpenEditor(path);
    w.select(id::List1, 1);
    w.type(id::Text1, "changed");
    w.click(id::Enter);
    if (closeBox) w.close();
    else w.click(id::Exit);
    EXPECT_FALSE(q.EditorLoaded());
    ASSERT_TRUE(q.MainLoaded());
    EXPECT_TRUE(q.MainWindow().visible());
    EXPECT_FALSE(q.windows.ended);
    EXPECT_EQ(test::ReadBytes(path), "a\r\nb\r\n");
    EXPECT_TRUE(q.messageBox.shown.empty());

    // Back in: the file's lines again, and SelectedIndex as it was left.
    q.MainWindow().click(main_id::EditFile);
    EXPECT_EQ(q.EditorWindow().items(id::List1), (Items{"a", "b"}));
    EXPECT_EQ(q.directEdit.SelectedIndex, 1u);
    EXPECT_EQ(q.EditorWindow().text(id::Text1), "");
  }
}

TEST_F(DirectEditWindow, FindSelectsTheNextLineHoldingTheTextAsAClickOnItWould) {
  auto& w = Open("127.0.0.1 localhost\r\n0.0.0.0 ads.one\r\n# ADS below\r\n0.0.0.0 ads.two\r\n\xc9t\xe9\r\n");
  w.press(Shortcut::CtrlF);
  ASSERT_EQ(w.findOpened.size(), 1u);
  EXPECT_EQ(w.findOpened[0].text, "");
  EXPECT_TRUE(w.findOpened[0].down);
  EXPECT_FALSE(w.findOpened[0].matchCase);

  const struct {
    const char* name;
    std::string text;
    bool matchCase, down;
    std::size_t line;
  } steps[] = {
      {"from the top, with nothing selected", "ads", false, true, 1},
      {"on from the selected line, either case", "ads", false, true, 2},
      {"", "ads", false, true, 3},
      {"round past the end, once", "ads", false, true, 1},
      {"up, round past the start", "ads", false, false, 3},
      {"match case", "ADS", true, true, 2},
      // The file is in code page 1252; the text typed is the same in any file.
      {"Windows-1252 letters in either case", "éTÉ", false, true, 4},
      {"the selected line itself comes last", "Été", true, true, 4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    w.findNext(step.text, step.matchCase, step.down);
    EXPECT_EQ(w.listSelection(id::List1), step.line);
    EXPECT_EQ(p.directEdit.SelectedIndex, step.line);
    EXPECT_EQ(w.text(id::Text1), w.item(id::List1, step.line));
  }
  // What the click put in the field, Enter takes as untouched; typed over, it replaces the line.
  w.type(id::Text1, "0.0.0.0 found");
  w.click(id::Enter);
  EXPECT_EQ(List()[4], "0.0.0.0 found");
  EXPECT_TRUE(p.messageBox.shown.empty());

  // No line holds it: the box, and the selection and field stay.
  p.messageBox.expect(test::CannotFind("ads.three"), kInformationOk, test::kAppTitle);
  w.findNext("ads.three");
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_EQ(w.listSelection(id::List1), 4u);
  EXPECT_EQ(w.text(id::Text1), "0.0.0.0 found");
  p.messageBox.expect(test::CannotFind("ADS.ONE"), kInformationOk, test::kAppTitle);
  w.findNext("ADS.ONE", true, true);
  EXPECT_TRUE(p.messageBox.done());
}

TEST_F(DirectEditWindow, F3RepeatsTheLastFindAndOpensTheDialogWhenThereIsNone) {
  auto& w = Open("a.example\r\nb\r\nA.EXAMPLE\r\nc\r\n");
  w.press(Shortcut::F3);
  ASSERT_EQ(w.findOpened.size(), 1u) << "no text yet: F3 opens the dialog";
  EXPECT_EQ(w.listSelection(id::List1), 0u) << "the load shows SelectedIndex selected";

  w.findNext("example", false, false);  // up from the first line: round to the bottom
  EXPECT_EQ(w.listSelection(id::List1), 2u);
  w.closeFind();
  w.press(Shortcut::F3);
  EXPECT_EQ(w.listSelection(id::List1), 0u);
  EXPECT_EQ(w.text(id::Text1), "a.example");
  EXPECT_EQ(w.findOpened.size(), 1u);

  // Ctrl+F opens the dialog again on the last search.
  w.press(Shortcut::CtrlF);
  ASSERT_EQ(w.findOpened.size(), 2u);
  EXPECT_EQ(w.findOpened[1].text, "example");
  EXPECT_FALSE(w.findOpened[1].down);

  // After a Refresh the line Find left is shown selected again, and the search goes on from it.
  w.click(id::Command1);
  w.press(Shortcut::F3);
  EXPECT_EQ(w.listSelection(id::List1), 2u);
  // On an empty list there is nothing to find.
  test::WriteBytes(hosts, "");
  w.click(id::Command1);
  p.messageBox.expect(test::CannotFind("example"), kInformationOk, test::kAppTitle);
  w.press(Shortcut::F3);
  EXPECT_TRUE(p.messageBox.done());
  // The main window has no such keys.
  EXPECT_TRUE(app::RavelstoneLayout().shortcuts.empty());
}

}  // namespace
}  // namespace rs
