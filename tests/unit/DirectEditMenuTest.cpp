// The editor list's context menu as transcripts: a right-click or the menu key on a line, what
// the menu offers for it, Disable line and Enable line acting as Enter does, Undo taking back the
// changes newest first, and Copy.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::direct_edit_ids;
using platform::Shortcut;
using Items = std::vector<std::string>;
using Ids = std::vector<int>;

class ListMenu : public ::testing::Test {
 protected:
  test::FakeWindow& Open(const std::string& bytes) {
    test::WriteBytes(hosts, bytes);
    return p.OpenEditor(hosts);
  }
  Items List() { return p.EditorWindow().items(id::List1); }
  // The entries the last menu let the user choose.
  Ids Offered() { return p.EditorWindow().menus.back().enabled; }
  void Save() { p.EditorWindow().click(id::SaveChange); }

  test::Program p;
  std::string hosts = p.dir.file("hosts");
};

TEST_F(ListMenu, OffersWhatCanActOnTheLineUnderTheRightClick) {
  const struct {
    std::string line;
    bool disable, enable;
  } cases[] = {
      {"10.0.0.1 a.test", true, false},
      {"  ::1\tlocalhost", true, false},
      {"# 10.0.0.1 a.test", false, true},
      {"#fe80::1%1 link.test", false, true},
      {"# written by hand", false, false},
      {"#", false, false},
      {"", false, false},
      {" \t ", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    test::Program q;
    const auto path = q.dir.file("hosts");
    test::WriteBytes(path, "first\r\n" + c.line + "\r\n");
    auto& w = q.OpenEditor(path);
    w.rightClick(id::List1, 1, std::nullopt);
    // The right-click selected the row as a click does.
    EXPECT_EQ(q.directEdit.SelectedIndex, 1u);
    EXPECT_EQ(w.text(id::Text1), c.line);
    ASSERT_EQ(w.menus.size(), 1u);
    EXPECT_EQ(w.menus[0].captions, Items(std::begin(test::kListMenu), std::end(test::kListMenu)));
    Ids offered;
    if (c.disable) offered.push_back(id::mnuDisable);
    if (c.enable) offered.push_back(id::mnuEnable);
    // Nothing to undo yet.
    offered.push_back(id::mnuCopy);
    offered.push_back(id::Find);
    EXPECT_EQ(w.menus[0].enabled, offered);
  }
}

TEST_F(ListMenu, WithNoLineSelectedOnlyUndoAndFindAreOffered) {
  auto& w = Open("10.0.0.1 a\r\n10.0.0.2 b\r\n");
  w.select(id::List1, 1);
  w.click(id::Delete);  // the last line: SelectedIndex names no line after it, so none is shown selected
  w.menuKey(id::List1, id::mnuDisable);
  EXPECT_EQ(Offered(), (Ids{id::mnuUndo, id::Find}));
  EXPECT_EQ(List(), Items{"10.0.0.1 a"}) << "a greyed entry does nothing";
}

TEST_F(ListMenu, DisableAndEnableActAsEnterWithEachLinesOwnEnd) {
  auto& w = Open("10.0.0.1 a\r\n10.0.0.2 b\n10.0.0.3 c\r10.0.0.4 d");
  for (std::size_t i = 0; i < 4; ++i) w.rightClick(id::List1, i, id::mnuDisable);
  EXPECT_EQ(List(), (Items{"# 10.0.0.1 a", "# 10.0.0.2 b", "# 10.0.0.3 c", "# 10.0.0.4 d"}));
  EXPECT_EQ(w.text(id::Text1), "# 10.0.0.4 d") << "the edit field shows the new text";
  EXPECT_EQ(p.directEdit.SelectedIndex, 3u);
  // Enter on the field as the menu left it changes nothing more.
  w.click(id::Enter);
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), "# 10.0.0.1 a\r\n# 10.0.0.2 b\n# 10.0.0.3 c\r# 10.0.0.4 d\r\n");

  w.rightClick(id::List1, 1, id::mnuEnable);
  w.menuKey(id::List1, std::nullopt);
  EXPECT_EQ(Offered(), (Ids{id::mnuDisable, id::mnuUndo, id::mnuCopy, id::Find}));
  EXPECT_EQ(w.text(id::Text1), "10.0.0.2 b");
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), "# 10.0.0.1 a\r\n10.0.0.2 b\n# 10.0.0.3 c\r# 10.0.0.4 d\r\n");

  // Refresh drops what was not saved.
  w.rightClick(id::List1, 0, id::mnuEnable);
  w.click(id::Command1);
  EXPECT_EQ(List(), (Items{"# 10.0.0.1 a", "10.0.0.2 b", "# 10.0.0.3 c", "# 10.0.0.4 d"}));
}

TEST_F(ListMenu, UndoTakesBackEnterDeleteDisableAndEnableNewestFirst) {
  auto& w = Open("# 10.0.0.1 a\r\n10.0.0.2 b\n10.0.0.3 c\r\n10.0.0.4 d");
  w.select(id::List1, 2);
  w.type(id::Text1, "typed");
  w.click(id::Enter);                              // c -> typed
  w.rightClick(id::List1, 0, id::mnuEnable);       // a on
  w.rightClick(id::List1, 1, id::mnuDisable);      // b off
  w.select(id::List1, 3);
  w.click(id::Delete);                             // d gone
  EXPECT_EQ(List(), (Items{"10.0.0.1 a", "# 10.0.0.2 b", "typed"}));

  const struct {
    Items list;
    std::size_t selected;
  } steps[] = {
      {{"10.0.0.1 a", "# 10.0.0.2 b", "typed", "10.0.0.4 d"}, 3},
      {{"10.0.0.1 a", "10.0.0.2 b", "typed", "10.0.0.4 d"}, 1},
      {{"# 10.0.0.1 a", "10.0.0.2 b", "typed", "10.0.0.4 d"}, 0},
      {{"# 10.0.0.1 a", "10.0.0.2 b", "10.0.0.3 c", "10.0.0.4 d"}, 2},
  };
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(k);
    // By the keys (the focus on the list) and by the menu, in turn.
    if (k % 2 == 0) {
      w.focus(id::List1);
      w.press(Shortcut::CtrlZ);
    } else {
      w.menuKey(id::List1, id::mnuUndo);
    }
    EXPECT_EQ(List(), steps[k].list);
    EXPECT_EQ(p.directEdit.LineCount(), steps[k].list.size());
    // The line is back where it was, selected, and in the edit field.
    EXPECT_TRUE(w.listIsSelected(id::List1, steps[k].selected));
    EXPECT_EQ(p.directEdit.SelectedIndex, steps[k].selected);
    EXPECT_EQ(w.text(id::Text1), steps[k].list[steps[k].selected]);
  }
  w.menuKey(id::List1, std::nullopt);
  EXPECT_EQ(Offered(), (Ids{id::mnuDisable, id::mnuCopy, id::Find})) << "nothing more to undo";
  w.press(Shortcut::CtrlZ);
  EXPECT_EQ(List()[0], "# 10.0.0.1 a");
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), "# 10.0.0.1 a\r\n10.0.0.2 b\n10.0.0.3 c\r\n10.0.0.4 d\r\n");
}

TEST_F(ListMenu, SaveKeepsTheChangesToTakeBackAndRefreshClearsThem) {
  auto& w = Open("10.0.0.1 a\r\n10.0.0.2 b\r\n");
  w.rightClick(id::List1, 0, id::mnuDisable);
  w.select(id::List1, 1);
  w.click(id::Delete);
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), "# 10.0.0.1 a\r\n");
  w.press(Shortcut::CtrlZ);
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), "# 10.0.0.1 a\r\n10.0.0.2 b\r\n");
  w.press(Shortcut::CtrlZ);
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), "10.0.0.1 a\r\n10.0.0.2 b\r\n");
  EXPECT_TRUE(p.messageBox.shown.empty()) << "the saves needed no question: the file was as last saved";

  w.rightClick(id::List1, 1, id::mnuDisable);
  w.click(id::Command1);
  w.menuKey(id::List1, std::nullopt);
  EXPECT_EQ(Offered(), (Ids{id::mnuDisable, id::mnuCopy, id::Find}))
      << "Refresh left nothing to undo, and shows the line the buttons act on selected";
  // Nor does a new load of the window.
  w.rightClick(id::List1, 1, id::mnuDisable);
  w.click(id::Exit);
  p.MainWindow().click(app::ravelstone_ids::EditFile);
  p.EditorWindow().press(Shortcut::CtrlZ);
  EXPECT_EQ(List(), (Items{"10.0.0.1 a", "10.0.0.2 b"}));
}

TEST_F(ListMenu, TheEditFieldKeepsCtrlZAndCtrlCAndCopyTakesTheSelectedLine) {
  auto& w = Open("10.0.0.1 a\r\n10.0.0.2 b\r\n");
  w.rightClick(id::List1, 0, id::mnuDisable);
  w.focus(id::Text1);
  w.press(Shortcut::CtrlZ);
  w.press(Shortcut::CtrlC);
  EXPECT_EQ(List()[0], "# 10.0.0.1 a") << "Ctrl+Z in the edit field is the field's own";
  EXPECT_FALSE(p.clipboard.text) << "so is Ctrl+C";
  // Anywhere else in the window, Ctrl+Z is the list's.
  w.focus(id::Enter);
  w.press(Shortcut::CtrlC);
  EXPECT_FALSE(p.clipboard.text) << "Ctrl+C copies only from the list";
  w.press(Shortcut::CtrlZ);
  EXPECT_EQ(List()[0], "10.0.0.1 a");

  w.select(id::List1, 1);
  w.focus(id::List1);
  w.press(Shortcut::CtrlC);
  EXPECT_EQ(p.clipboard.text, "10.0.0.2 b");
  w.rightClick(id::List1, 0, id::mnuCopy);
  EXPECT_EQ(p.clipboard.text, "10.0.0.1 a");
  EXPECT_EQ(p.clipboard.calls, 2);
}

TEST_F(ListMenu, FindFromTheMenuOpensTheFindDialog) {
  auto& w = Open("10.0.0.1 a\r\n");
  w.rightClick(id::List1, 0, id::Find);
  EXPECT_TRUE(w.findOpen());
}

}  // namespace
}  // namespace rs
