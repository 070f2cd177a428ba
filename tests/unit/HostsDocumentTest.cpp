// One document for the open hosts file: the file the user chose last is the one every command and
// the editor work on, the line the editor's buttons act on is the one shown selected, and each box
// stands over the window whose command raised it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Lines.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::direct_edit_ids;
namespace main_id = app::ravelstone_ids;
namespace mb = platform::mb;
using Items = std::vector<std::string>;

TEST(HostsDocument, FindHostFileThenEntryExistYesListsTheFileChosenAtItsLine) {
  test::Program p;
  const std::string a = p.dir.file("a"), b = p.dir.file("b");
  test::WriteBytes(a, "10.0.0.5 in.a\r\n");
  test::WriteBytes(b, "127.0.0.1 localhost\r\n10.0.0.9 other.b\r\n10.0.0.5 in.b\r\n");
  p.Remember(a);
  p.Start();
  auto& main = p.MainWindow();
  p.dialogs.choose(b);
  main.click(main_id::FindFileOpt);
  EXPECT_EQ(main.text(main_id::HostsFile), b) << "the hidden field the editor reads follows the browse";

  main.type(main_id::SiteAddressT, "new.test");
  main.type(main_id::IPnumberT, "10.0.0.5");
  p.messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kYes);
  main.click(main_id::ActionButton);
  ASSERT_TRUE(p.messageBox.done());
  auto& editor = p.EditorWindow();
  EXPECT_EQ(p.directEdit.FilePath(), b);
  EXPECT_EQ(editor.items(id::List1), (Items{"127.0.0.1 localhost", "10.0.0.9 other.b", "10.0.0.5 in.b"}));
  EXPECT_EQ(editor.listSelection(id::List1), 2u);
  EXPECT_EQ(editor.text(id::Text1), "10.0.0.5 in.b");

  // Edit file later, after the window was unloaded and loaded again: still b.
  editor.click(id::Exit);
  p.MainWindow().click(main_id::EditFile);
  EXPECT_EQ(p.directEdit.FilePath(), b);
  EXPECT_EQ(p.EditorWindow().items(id::List1).size(), 3u);
}

// After each step, the row shown selected is SelectedIndex, or none when it names no row; Enter
// and Delete act on exactly that row.
TEST(HostsDocument, TheLineTheButtonsActOnIsTheOneShownSelected) {
  const std::string file = "10.0.0.1 alpha.test\r\n# 10.0.0.2 beta.test\r\n10.0.0.3 gamma.test\r\n";
  enum class Step { Delete, Refresh, Undo };
  const struct {
    const char* name;
    Step step;
    std::size_t selected;  // what the list shows selected after the step
  } cases[] = {
      {"Delete: the line that moved into the gap", Step::Delete, 0},
      {"Refresh: the same line", Step::Refresh, 0},
      {"Undo: the line put back", Step::Undo, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Program p;
    const std::string hosts = p.dir.file("hosts");
    test::WriteBytes(hosts, file);
    auto& w = p.OpenEditor(hosts);
    EXPECT_EQ(w.listSelection(id::List1), 0u) << "the load shows SelectedIndex";
    w.select(id::List1, 0);
    switch (c.step) {
      case Step::Delete: w.click(id::Delete); break;
      case Step::Refresh: w.click(id::Command1); break;
      case Step::Undo:
        w.click(id::Delete);
        w.press(platform::Shortcut::CtrlZ);
        break;
    }
    ASSERT_EQ(w.listSelection(id::List1), c.selected);
    EXPECT_EQ(p.directEdit.SelectedIndex, c.selected);
    const std::string shown(w.items(id::List1)[c.selected]);
    w.type(id::Text1, "10.9.9.9 new.test");
    w.click(id::Enter);
    Items expected = w.items(id::List1);
    EXPECT_EQ(expected[c.selected], "10.9.9.9 new.test") << "Enter replaced the line shown, " << shown;
    EXPECT_EQ(w.listSelection(id::List1), c.selected) << "and it stays shown selected";
    w.type(id::Text1, "x");
    w.click(id::Delete);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.selected));
    EXPECT_EQ(w.items(id::List1), expected) << "Delete took the line shown";
  }
}

TEST(HostsDocument, PastTheLastLineNothingIsShownSelectedAndTheButtonsDoNothing) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "a\r\nb\r\n");
  auto& w = p.OpenEditor(hosts);
  w.select(id::List1, 1);
  w.click(id::Delete);
  EXPECT_EQ(p.directEdit.SelectedIndex, 1u);
  EXPECT_EQ(w.listSelection(id::List1), std::nullopt);
  w.type(id::Text1, "typed");
  w.click(id::Enter);
  w.click(id::Delete);
  EXPECT_EQ(w.items(id::List1), Items{"a"});
  w.click(id::SaveChange);
  EXPECT_EQ(test::ReadBytes(hosts), "a\r\n");
  w.click(id::Command1);
  EXPECT_EQ(w.listSelection(id::List1), std::nullopt) << "Refresh keeps SelectedIndex, past the last line";

  // An empty file: nothing to show selected either.
  test::WriteBytes(hosts, "");
  w.click(id::Command1);
  EXPECT_EQ(w.listSelection(id::List1), std::nullopt);
}

TEST(HostsDocument, EachBoxStandsOverTheWindowWhoseCommandRaisedItAndStartUpsOverNone) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "a\r\n");
  // Before the main window has appeared: the start-up box stands on its own; its dialog is over
  // the main window, still hidden.
  p.messageBox.expect(test::kStartupText, mb::kOkOnly, test::kAppTitle);
  p.dialogs.choose(hosts);
  p.Start();
  ASSERT_EQ(p.messageBox.shown.size(), 1u);
  EXPECT_EQ(p.messageBox.shown[0].owner, 0u);
  EXPECT_EQ(p.dialogs.owners.back(), p.MainWindow().handle());

  auto& main = p.MainWindow();
  p.messageBox.expect(test::kFieldsEmpty, mb::kStopOk, test::kAppTitle);
  main.click(main_id::ActionButton);
  EXPECT_EQ(p.messageBox.shown.back().owner, main.handle());
  p.dialogs.cancel();
  main.click(main_id::FindFileOpt);
  EXPECT_EQ(p.dialogs.owners.back(), main.handle());

  main.click(main_id::EditFile);
  auto& editor = p.EditorWindow();
  test::WriteBytes(hosts, "b\r\n");  // another program changed the line the list changes too
  editor.select(id::List1, 0);
  editor.type(id::Text1, "c");
  editor.click(id::Enter);
  p.messageBox.expect(test::BothChanged(1, "c", "b"), test::kBothChangedCode, test::kAppTitle, mb::kCancel);
  editor.click(id::SaveChange);
  EXPECT_EQ(p.messageBox.shown.back().owner, editor.handle());
  // The main window's browse, raised by the editor's command, stands over the editor.
  p.main.SetHostFile(p.dir.file("missing"));
  p.messageBox.expect(test::kNotFoundText, mb::kOkOnly, test::kAppTitle);
  p.dialogs.cancel();
  editor.click(id::Command1);
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_EQ(p.messageBox.shown.back().owner, editor.handle());
  EXPECT_EQ(p.dialogs.owners.back(), editor.handle());
}

// Copies take turns on the file itself: every spelling of its path names the same turn.
TEST(HostsDocument, TheTurnIsNamedAfterTheFileWhateverThePathsSpelling) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "a\r\n");
  const std::string folder = p.dir.path().substr(p.dir.path().find_last_of("/\\") + 1);
  test::MakeDir(p.dir.file("sub"));
  const std::string spellings[] = {hosts, p.dir.file("sub") + "/../hosts", p.dir.file("./hosts"),
                                   p.dir.path() + "/../" + folder + "/hosts"};
  int n = 0;
  for (const auto& path : spellings) {
    p.document.SetPath(path);
    ASSERT_EQ(p.document.Add("10.0.0." + std::to_string(++n), {"a.test"}).outcome, hosts::AddOutcome::Added) << path;
  }
  ASSERT_EQ(p.hostsLock.ids.size(), 4u);
  for (const auto& id : p.hostsLock.ids) {
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(*id == *p.hostsLock.ids[0]);
  }
  // A file that is not there yet has no identity: its path names the turn.
  p.document.SetPath(p.dir.file("new"));
  p.document.Add("10.0.0.1", {"a.test"});
  EXPECT_TRUE(p.hostsLock.ids.size() >= 5u);
  EXPECT_FALSE(p.hostsLock.ids[4].has_value());
}

// A save replaces the file by another one: a copy that waited on the old file's turn must then
// take the new file's, or it would run beside copies that came after the replace.
TEST(HostsDocument, ATurnGotForAFileSinceReplacedIsTradedForTheNewFilesTurn) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "a\r\n");
  p.document.SetPath(hosts);
  p.hostsLock.whileWaiting = [&] {
    test::WriteBytes(p.dir.file("other"), "a\r\nb\r\n");
    ASSERT_EQ(p.realFiles.replace(p.dir.file("other"), hosts), platform::FileError::None);
  };
  ASSERT_EQ(p.document.Add("10.0.0.1", {"a.test"}).outcome, hosts::AddOutcome::Added);
  ASSERT_EQ(p.hostsLock.ids.size(), 2u);
  EXPECT_FALSE(*p.hostsLock.ids[0] == *p.hostsLock.ids[1]);
  EXPECT_TRUE(*p.hostsLock.ids[1] == p.realFiles.stat(hosts)->id);
  EXPECT_EQ(test::ReadBytes(hosts), "a\r\nb\r\n10.0.0.1 a.test\r\n");
}

// A file replaced each time this copy gets a turn for it: no turn is kept for a file that is gone,
// so this copy never writes beside the one that holds the turn of the file there now. It says the
// file is in use instead, and writes nothing.
TEST(HostsDocument, AFileReplacedWhileEachTurnIsAwaitedIsInUseNeverWrittenOnAStaleTurn) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "a\r\n");
  p.document.SetPath(hosts);
  int replaced = 0;
  std::function<void()> replace = [&] {
    test::WriteBytes(p.dir.file("other"), "a\r\n");
    ASSERT_EQ(p.realFiles.replace(p.dir.file("other"), hosts), platform::FileError::None);
    ++replaced;
    p.hostsLock.whileWaiting = replace;
  };
  p.hostsLock.whileWaiting = replace;
  EXPECT_EQ(p.document.Add("10.0.0.1", {"a.test"}).outcome, hosts::AddOutcome::InUse);
  EXPECT_EQ(test::ReadBytes(hosts), "a\r\n");
  EXPECT_GE(replaced, 8);
  EXPECT_EQ(p.hostsLock.held, 0);
}

// The editor follows the file while its list holds nothing unsaved: at each activation and each
// tick of its timer, a stat, and a new read only when the file really changed.
TEST(HostsDocument, TheListFollowsTheFileUntilItHoldsAnUnsavedChange) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  std::string file;
  for (int i = 0; i < 40; ++i) file += "10.0.0." + std::to_string(i) + " host" + std::to_string(i) + ".test\r\n";
  test::WriteBytes(hosts, file);
  auto& w = p.OpenEditor(hosts);
  ASSERT_TRUE(w.timer.has_value());
  EXPECT_LE(*w.timer, std::chrono::milliseconds(1000));
  w.select(id::List1, 30);
  w.listSetTopIndex(id::List1, 25);

  // Another program appends: it shows at the next activation, with the line, the field and the view kept.
  test::WriteBytes(hosts, file + "10.9.9.9 outside.test\r\n");
  w.activate();
  EXPECT_EQ(w.items(id::List1).size(), 41u);
  EXPECT_EQ(w.items(id::List1).back(), "10.9.9.9 outside.test");
  EXPECT_EQ(w.listSelection(id::List1), 30u);
  EXPECT_EQ(p.directEdit.SelectedIndex, 30u);
  EXPECT_EQ(w.text(id::Text1), "10.0.0.30 host30.test");
  EXPECT_EQ(w.listTopIndex(id::List1), 25u);
  // The selected line changed by the other program, at the next tick: no line is selected and the
  // field is empty, so Enter and Delete cannot hit another line.
  std::string changed = file + "10.9.9.9 outside.test\r\n";
  changed.replace(changed.find("10.0.0.30 host30"), 16, "10.0.0.30 HOST30");
  test::WriteBytes(hosts, changed);
  w.tick();
  EXPECT_EQ(w.items(id::List1)[30], "10.0.0.30 HOST30.test");
  EXPECT_EQ(w.listSelection(id::List1), std::nullopt);
  EXPECT_EQ(w.text(id::Text1), "");
  // Touched, not changed: nothing to see, and Save has nothing to ask.
  test::WriteBytes(hosts, changed);
  w.tick();
  EXPECT_EQ(w.items(id::List1)[30], "10.0.0.30 HOST30.test");
  EXPECT_TRUE(p.messageBox.shown.empty());

  // With an unsaved change the list stays as the user left it.
  w.select(id::List1, 0);
  w.type(id::Text1, "10.1.1.1 mine.test");
  w.click(id::Enter);
  test::WriteBytes(hosts, changed + "10.8.8.8 later.test\r\n");
  w.activate();
  w.tick();
  EXPECT_EQ(w.items(id::List1).size(), 41u);
  EXPECT_EQ(w.items(id::List1)[0], "10.1.1.1 mine.test");
  EXPECT_TRUE(p.messageBox.shown.empty());
}

// After another program's change shows in the list, the selected line is the same line of the file
// at its new place, with the field as it was; a line gone or changed there leaves none selected.
TEST(HostsDocument, TheSelectedLineMovesWithItsLineWhenTheListFollowsTheFile) {
  const std::string file = "10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.3 c.test\r\n10.0.0.4 d.test\r\n";
  const std::optional<std::size_t> none;
  const struct {
    const char* name;
    std::string now;
    std::optional<std::size_t> selected;
  } cases[] = {
      {"a line put in above", "10.0.0.9 new.test\r\n" + file, 3},
      {"a line removed above", file.substr(file.find("10.0.0.2")), 1},
      {"a line put in below", file + "10.0.0.9 new.test\r\n", 2},
      {"the line itself changed", "10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.3 C.test\r\n10.0.0.4 d.test\r\n", none},
      {"the line itself removed", "10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.4 d.test\r\n", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Program p;
    const std::string hosts = p.dir.file("hosts");
    test::WriteBytes(hosts, file);
    auto& w = p.OpenEditor(hosts);
    w.select(id::List1, 2);
    test::WriteBytes(hosts, c.now);
    w.tick();
    ASSERT_EQ(w.items(id::List1), test::SplitLines(c.now));
    EXPECT_EQ(w.listSelection(id::List1), c.selected);
    EXPECT_EQ(w.text(id::Text1), c.selected ? "10.0.0.3 c.test" : "");
    // Enter and Delete act on the line the field came from, or on none.
    w.type(id::Text1, "10.0.0.3 c-changed.test");
    w.click(id::Enter);
    std::vector<std::string> expected = test::SplitLines(c.now);
    if (c.selected) expected[*c.selected] = "10.0.0.3 c-changed.test";
    EXPECT_EQ(w.items(id::List1), expected);
    if (c.selected) {
      w.click(id::Delete);
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(*c.selected));
      EXPECT_EQ(w.items(id::List1), expected);
    }
  }
}

// Refresh keeps the index and the field; Enter on the field as it was put there writes nothing,
// whatever line the index names now.
TEST(HostsDocument, EnterOnAnUntypedFieldNeverWritesOverAnotherLine) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "1 a\r\n2 b\r\n3 c\r\n4 d\r\n");
  auto& w = p.OpenEditor(hosts);
  w.select(id::List1, 2);
  test::WriteBytes(hosts, "0 top\r\n1 a\r\n2 b\r\n3 c\r\n4 d\r\n");
  w.click(id::Command1);
  EXPECT_EQ(w.text(id::Text1), "3 c");
  w.click(id::Enter);
  EXPECT_EQ(w.items(id::List1), (Items{"0 top", "1 a", "2 b", "3 c", "4 d"}));
  EXPECT_FALSE(p.document.Modified());
}

// A merged Save moves the selection with its line as the follow does.
TEST(HostsDocument, TheSelectedLineMovesWithItsLineThroughAMergedSave) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.3 c.test\r\n");
  auto& w = p.OpenEditor(hosts);
  w.select(id::List1, 2);
  w.type(id::Text1, "10.0.0.3 C.test");
  w.click(id::Enter);
  w.select(id::List1, 1);
  test::WriteBytes(hosts, "10.0.0.9 new.test\r\n10.0.0.1 a.test\r\n10.0.0.2 b.test\r\n10.0.0.3 c.test\r\n");
  w.click(id::SaveChange);
  EXPECT_TRUE(p.messageBox.shown.empty());
  EXPECT_EQ(w.items(id::List1), (Items{"10.0.0.9 new.test", "10.0.0.1 a.test", "10.0.0.2 b.test", "10.0.0.3 C.test"}));
  EXPECT_EQ(w.listSelection(id::List1), 2u);
  EXPECT_EQ(w.text(id::Text1), "10.0.0.2 b.test");
}

TEST(HostsDocument, AFileGoneOrMadeAFolderOrUtf16WhileListedShowsNoBoxAndKeepsTheList) {
  for (const int way : {0, 1, 2}) {
    const bool folder = way == 1;
    SCOPED_TRACE(way == 0 ? "removed" : folder ? "a folder in its place" : "rewritten in UTF-16");
    test::Program p;
    const std::string hosts = p.dir.file("hosts");
    test::WriteBytes(hosts, "a\r\nb\r\n");
    auto& w = p.OpenEditor(hosts);
    if (way == 2) test::WriteBytes(hosts, std::string("\xff\xfe" "a\0\r\0\n\0b\0\r\0\n\0c\0\r\0\n\0", 20));
    else ASSERT_EQ(std::remove(hosts.c_str()), 0);
    if (folder) test::MakeDir(hosts);
    for (int i = 0; i < 3; ++i) {
      w.activate();
      w.tick();
    }
    EXPECT_EQ(w.items(id::List1), (Items{"a", "b"}));
    EXPECT_TRUE(p.messageBox.shown.empty());
  }
}

// A look that finds the file held by another program waits for nothing: the window answers at once,
// and the next tick looks again, until the hold ends and the change shows.
TEST(HostsDocument, AFollowThatFindsTheFileHeldWaitsForNothingAndTriesAgainAtTheNextTick) {
  test::ProgramOnFaultyFiles r;
  test::WriteBytes(r.hosts, "a\r\n");
  auto& w = r.p.OpenEditor(r.hosts);
  test::WriteBytes(r.hosts, "a\r\nb\r\n");
  r.faulty.failEvery = test::FaultyFiles::Op::OpenRead;
  r.faulty.openError = platform::FileError::SharingViolation;
  r.p.sleeper.waits.clear();
  for (int i = 0; i < 3; ++i) {
    w.tick();
    w.activate();
  }
  EXPECT_TRUE(r.p.sleeper.waits.empty()) << "the follow waited out the hold";
  EXPECT_EQ(w.items(id::List1), Items{"a"});
  EXPECT_TRUE(r.p.messageBox.shown.empty());
  r.faulty.failEvery.reset();
  w.tick();
  EXPECT_EQ(w.items(id::List1), (Items{"a", "b"}));
  // A command still waits a short hold out, as before.
  r.faulty.failEvery = test::FaultyFiles::Op::OpenRead;
  r.p.messageBox.expect(test::kHostsInUse, mb::kStopOk, test::kAppTitle);
  w.click(id::Command1);
  EXPECT_TRUE(r.p.messageBox.done());
  EXPECT_FALSE(r.p.sleeper.waits.empty());
}

TEST(HostsDocument, NothingFollowsTheFileWhileACommandIsRunning) {
  test::Program p;
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "a\r\n");
  auto& w = p.OpenEditor(hosts);
  // While the Find dialog's box is up, the timer ticks and the window is activated: the list
  // under the box stays as it was.
  p.messageBox.expect(test::CannotFind("zzz"), mb::kInformationOk, test::kAppTitle, mb::kOk, [&] {
    test::WriteBytes(hosts, "a\r\nb\r\n");
    w.tick();
    w.activate();
    EXPECT_EQ(w.items(id::List1), Items{"a"});
  });
  w.press(platform::Shortcut::CtrlF);
  w.findNext("zzz");
  EXPECT_TRUE(p.messageBox.done());
  w.tick();
  EXPECT_EQ(w.items(id::List1), (Items{"a", "b"}));
}

}  // namespace
}  // namespace rs
