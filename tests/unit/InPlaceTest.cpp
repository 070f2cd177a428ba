// Where a new file could not be the old one in every way, Save writes the new bytes over the old
// ones in place, after a flushed copy of them is kept as the backup: a file with a second hard
// link, a name that is a mount point, a folder that refuses new files while the file may be
// written, and a file whose security a new file would not have. Not atomic: a write cut off part
// way says so and names the backup, which holds the old bytes whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/EachStep.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::direct_edit_ids;
namespace mb = platform::mb;
using Op = test::FaultyFiles::Op;
using Names = std::vector<std::string>;

const std::string kOld = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
const std::string kSaved = "127.0.0.1 localhost\r\nchanged\r\n";

enum class Case { SecondLink, MountPoint, ClosedFolder, OwnMode };

struct InPlaceCase {
  const char* name;
  Case what;
};

constexpr InPlaceCase kCases[] = {
    {"a second hard link", Case::SecondLink},
    {"a mount point", Case::MountPoint},
    {"a folder that refuses new files", Case::ClosedFolder},
    {"mode 600", Case::OwnMode},
};

struct Editor : test::ProgramOnFaultyFiles {
  explicit Editor(Case what) : what(what) {
    test::WriteBytes(hosts, kOld);
    real.ownFolderPath = own.file("Ravelstone");
    switch (what) {
      case Case::SecondLink: std::filesystem::create_hard_link(hosts, second); break;
      case Case::MountPoint: real.mountPoints.insert(hosts); break;
      case Case::ClosedFolder: real.closedFolders.insert(hosts.substr(0, hosts.size() - 5)); break;
      case Case::OwnMode: test::SetMode(hosts, "600"); break;
    }
    p.OpenEditor(hosts);
    auto& w = p.EditorWindow();
    w.select(id::List1, 1);
    w.type(id::Text1, "changed");
    w.click(id::Enter);
  }
  void Save() { p.EditorWindow().click(id::SaveChange); }
  // Where the backup goes: beside the file, or in the program's own folder when the folder refuses.
  std::string Backup() const {
    const std::string separator = own.file("").substr(own.path().size());
    return what == Case::ClosedFolder ? own.file("Ravelstone") + separator + "hosts.ravelstone.bak" : backup;
  }
  // The names beside the hosts file after a save that made its backup there.
  Names Beside(bool backedUp) const {
    Names names{"WINDOWS", "hosts"};
    if (what == Case::SecondLink) names.push_back("hosts2");
    if (backedUp && what != Case::ClosedFolder) names.push_back("hosts.ravelstone.bak");
    std::sort(names.begin(), names.end());
    return names;
  }

  Case what;
  test::TempDir own;
  std::string second = p.dir.file("hosts2");
};

TEST(InPlace, EachCaseSavesOverTheFileAndKeepsAFlushedBackup) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Editor e(c.what);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    EXPECT_EQ(e.Bytes(), kSaved);
    EXPECT_EQ(test::ReadBytes(e.Backup()), kOld);
    EXPECT_EQ(e.Folder(), e.Beside(true));
    if (c.what == Case::SecondLink) {
      EXPECT_EQ(test::ReadBytes(e.second), kSaved) << "both names show the save";
    }
    if (c.what == Case::OwnMode) {
      EXPECT_TRUE(test::HasMode(e.hosts, "600")) << "who may read it is as it was";
    }
    // A second save writes over the first, and renews the backup.
    e.p.EditorWindow().select(id::List1, 0);
    e.p.EditorWindow().type(id::Text1, "again");
    e.p.EditorWindow().click(id::Enter);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    EXPECT_EQ(e.Bytes(), "again\r\nchanged\r\n");
    EXPECT_EQ(test::ReadBytes(e.Backup()), kSaved);
  }
}

TEST(InPlace, WhereTheNewFileCanBeGivenTheOldOnesSecurityTheSaveStaysAtomic) {
#ifdef _WIN32
  // Wine gives a copied access list as a mode that never reads back as the old one's (600 comes
  // back as 775): there the file of mode 600 above is written in place.
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) GTEST_SKIP() << "under Wine";
#endif
  Editor e(Case::OwnMode);
  e.real.copiesSecurity = true;
  e.faulty.log.clear();
  e.Save();
  EXPECT_TRUE(e.p.messageBox.shown.empty());
  EXPECT_EQ(e.Bytes(), kSaved);
  EXPECT_TRUE(test::HasMode(e.hosts, "600"));
  EXPECT_EQ(test::ReadBytes(e.backup), kOld);
  const auto& steps = e.faulty.log;
  EXPECT_NE(std::find(steps.begin(), steps.end(), Op::Replace), steps.end());
  EXPECT_EQ(std::find(steps.begin(), steps.end(), Op::OpenWrite), steps.end()) << "not written in place";
}

TEST(InPlace, ALongerFileIsCutToTheNewLength) {
  Editor e(Case::SecondLink);
  e.p.EditorWindow().select(id::List1, 0);
  e.p.EditorWindow().click(id::Delete);
  e.Save();
  EXPECT_EQ(e.Bytes(), "changed\r\n");
  EXPECT_EQ(test::ReadBytes(e.second), "changed\r\n");
}

// Fails each step of an in-place save in turn: the file holds its old bytes and a box says the
// save failed, or it holds the new ones, or the write was cut off part way, the box names the
// backup and the backup holds the old bytes whole. No temporary file stays.
TEST(InPlace, AFailureAtAnyStepLosesNothingTheBackupDoesNotHold) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int cutOff = 0;
    const test::EachStep save([&](test::StepRun& run) {
      Editor e(c.what);
      e.p.messageBox.unscriptedOk = true;
      run.begin(e.faulty);
      e.Save();
      if (!run.failing()) return;
      const auto& shown = e.p.messageBox.shown;
      ASSERT_LE(shown.size(), 1u);
      const std::string box = shown.empty() ? "" : shown.front().text;
      const std::string bytes = e.Bytes();
      if (box == test::CutOff(e.Backup())) {
        ++cutOff;
        EXPECT_EQ(test::ReadBytes(e.Backup()), kOld);
      } else if (box.empty()) {
        EXPECT_EQ(bytes, kSaved);
      } else {
        EXPECT_TRUE(box == test::kNotSaved || box == test::kSaveCannotWrite) << box;
        EXPECT_EQ(bytes, kOld);
      }
      if (c.what == Case::SecondLink) {
        EXPECT_EQ(test::ReadBytes(e.second), bytes);
      }
      // Only a temporary file whose removal failed stays, for the next save to remove.
      if (run.failing()->op != Op::Remove) {
        for (const auto& name : e.Folder()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      }
    });
    const auto& steps = save.steps();
    EXPECT_NE(std::find(steps.begin(), steps.end(), Op::OpenWrite), steps.end()) << "written in place";
    save.fail();
    EXPECT_GE(cutOff, 2) << "a failed write, truncate or flush over the file";
  }
}

}  // namespace
}  // namespace rs
