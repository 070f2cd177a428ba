// The names a save uses beside the hosts file, its temporary files and its backup, are the
// program's own only while they hold a plain file or nothing. A link there (to a file, to a folder,
// to nowhere) or a folder is someone else's: never removed, written or followed. Here, as under
// Wine, removing a link's name removes what it leads to, so a save that trusts a name shows.
// And the file saved is the one the hosts path leads to: through a link, its target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::direct_edit_ids;
namespace mb = platform::mb;
using Names = std::vector<std::string>;

const std::string kOld = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
const std::string kSaved = "127.0.0.1 localhost\r\nchanged\r\n";

struct Editor : test::ProgramOnFaultyFiles {
  // Lists the file at `path` (the hosts file unless told) and changes its line 1.
  void Open(const std::string& path) {
    p.OpenEditor(path);
    auto& w = p.EditorWindow();
    w.select(id::List1, 1);
    w.type(id::Text1, "changed");
    w.click(id::Enter);
  }
  void Save() { p.EditorWindow().click(id::SaveChange); }
  // A folder beside the test's, for what links lead to.
  test::TempDir elsewhere;
};

enum class Shape { LinkToFile, LinkToNowhere, LinkToFolder, Folder };

struct Planted {
  const char* name;
  Shape shape;
};

constexpr Planted kShapes[] = {
    {"a link to a file", Shape::LinkToFile},
    {"a link to nowhere", Shape::LinkToNowhere},
    {"a link to a folder", Shape::LinkToFolder},
    {"a folder", Shape::Folder},
};

// Puts `shape` at `at`; what a link leads to is in `elsewhere`, a file holding "theirs".
void Plant(Shape shape, const std::string& at, const test::TempDir& elsewhere) {
  const std::string victim = elsewhere.file("victim");
  switch (shape) {
    case Shape::LinkToFile:
      test::WriteBytes(victim, "theirs");
      test::MakeLink(victim, at);
      break;
    case Shape::LinkToNowhere: test::MakeLink(victim, at); break;
    case Shape::LinkToFolder:
      test::MakeDir(elsewhere.file("folder"));
      test::WriteBytes(elsewhere.file("folder/inside"), "theirs");
      test::MakeLink(elsewhere.file("folder"), at);
      break;
    case Shape::Folder:
      test::MakeDir(at);
      test::WriteBytes(at + "/inside", "theirs");
      break;
  }
}

// What `at` and its target hold after the save: as planted.
void ExpectUntouched(Shape shape, const std::string& at, const test::TempDir& elsewhere) {
  const bool link = shape != Shape::Folder;
  EXPECT_EQ(test::IsLink(at), link);
  switch (shape) {
    case Shape::LinkToFile: EXPECT_EQ(test::ReadBytes(elsewhere.file("victim")), "theirs"); break;
    case Shape::LinkToNowhere: EXPECT_FALSE(test::Exists(elsewhere.file("victim"))) << "nothing made where it leads"; break;
    case Shape::LinkToFolder: EXPECT_EQ(elsewhere.list(), Names{"folder"}); [[fallthrough]];
    case Shape::Folder: EXPECT_EQ(test::ReadBytes(at + "/inside"), "theirs"); break;
  }
}

// The folder's names as a listing shows them with `shape` planted as `planted`: under Wine, a
// link to nowhere is in no listing (IsLink still finds it).
Names Listed(Shape shape, const std::string& planted, Names names) {
#ifdef _WIN32
  if (shape == Shape::LinkToNowhere) std::erase(names, planted);
#else
  (void)shape, (void)planted;
#endif
  return names;
}

TEST(SideFiles, WhatHoldsATemporaryFilesNameIsPassedOverAndLeftAsItIs) {
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Editor e;
    test::WriteBytes(e.hosts, kOld);
    const std::string first = e.hosts + ".ravelstone-1.tmp";
    Plant(shape.shape, first, e.elsewhere);
    e.Open(e.hosts);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    EXPECT_EQ(e.Bytes(), kSaved);
    EXPECT_EQ(test::ReadBytes(e.backup), kOld);
    ExpectUntouched(shape.shape, first, e.elsewhere);
    EXPECT_EQ(e.Folder(), Listed(shape.shape, "hosts.ravelstone-1.tmp",
                                 {"WINDOWS", "hosts", "hosts.ravelstone-1.tmp", "hosts.ravelstone.bak"}));
  }
}

TEST(SideFiles, WhatHoldsTheBackupsNameMeansNoBackupAndABoxThatSaysSo) {
  for (const bool links : {true, false}) {
    for (const auto& shape : kShapes) {
      SCOPED_TRACE(std::string(shape.name) + (links ? "" : ", copied without links"));
      Editor e;
      e.real.noLinks = !links;
      test::WriteBytes(e.hosts, kOld);
      Plant(shape.shape, e.backup, e.elsewhere);
      e.Open(e.hosts);
      e.p.messageBox.expect(test::NoBackup(e.backup), mb::kExclamationOk, test::kAppTitle, mb::kOk,
                            [&] { EXPECT_EQ(e.Bytes(), kSaved) << "said after the save"; });
      e.Save();
      EXPECT_TRUE(e.p.messageBox.done());
      EXPECT_EQ(e.Bytes(), kSaved);
      ExpectUntouched(shape.shape, e.backup, e.elsewhere);
      EXPECT_EQ(e.Folder(), Listed(shape.shape, "hosts.ravelstone.bak", {"WINDOWS", "hosts", "hosts.ravelstone.bak"}));
    }
  }
}

TEST(SideFiles, AReadOnlyOlderBackupIsTheProgramsOwnAndIsReplaced) {
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "linked" : "copied");
    Editor e;
    e.real.noLinks = !links;
    test::WriteBytes(e.hosts, kOld);
    test::WriteBytes(e.backup, "OLD BACKUP FROM LAST YEAR");
    e.real.setAttributes(e.backup, platform::attr::kReadOnly);
    e.Open(e.hosts);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    EXPECT_EQ(e.Bytes(), kSaved);
    EXPECT_EQ(test::ReadBytes(e.backup), kOld);
  }
}

TEST(SideFiles, ALinkedHostsFileIsSavedAtItsTargetAndTheLinkStays) {
  const struct {
    const char* name;
    bool linkedFolder;  // the link is a folder on the way, not the file's own name
  } cases[] = {{"the file a link", false}, {"through a linked folder", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    const std::string target = e.elsewhere.file("hosts");
    test::WriteBytes(target, kOld);
    std::string path = e.hosts;
    if (c.linkedFolder) {
      test::MakeLink(e.elsewhere.path(), e.p.dir.file("etc"));
      path = e.p.dir.file("etc") + e.hosts.substr(e.p.dir.path().size());
    } else {
      test::MakeLink(target, e.hosts);
    }
    e.Open(path);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    EXPECT_EQ(test::ReadBytes(target), kSaved);
    EXPECT_EQ(test::ReadBytes(target + ".ravelstone.bak"), kOld) << "the backup beside the target";
    EXPECT_EQ(e.elsewhere.list(), (Names{"hosts", "hosts.ravelstone.bak"}));
    EXPECT_EQ(e.Folder(), (c.linkedFolder ? Names{"WINDOWS", "etc"} : Names{"WINDOWS", "hosts"}));
    EXPECT_TRUE(test::IsLink(c.linkedFolder ? e.p.dir.file("etc") : e.hosts));
    // The next save finds the file as it left it: no question.
    e.p.EditorWindow().select(id::List1, 0);
    e.p.EditorWindow().type(id::Text1, "again");
    e.p.EditorWindow().click(id::Enter);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    EXPECT_EQ(test::ReadBytes(target), "again\r\nchanged\r\n");
  }
}

}  // namespace
}  // namespace rs
