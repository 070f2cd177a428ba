// Save to file on the real program under Wine, as a hostile tester would try it, with the sha256 of
// every file involved taken before and after: Unix links planted at the temporary file's and the
// backup's names (their targets untouched), a linked hosts file (its target saved, the link kept),
// a link to nowhere (never replaced), modes 600 and 640 (kept, and a backup others cannot read), two
// hard links (both show the save), a bind-mounted hosts file (saved in place), a read-only old
// backup (replaced).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace edit_ids = app::direct_edit_ids;

const std::string kOld = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
const std::string kSaved = "127.0.0.1 localhost\r\nchanged\r\n";

std::string Quoted(const std::string& path) {
  std::string quoted = UnixPath(path);
  quoted.insert(quoted.begin(), '\'');
  quoted.push_back('\'');
  return quoted;
}

// The file's sha256 as sha256sum gives it; "none" when there is no file to read.
std::string Sha(const std::string& path) {
  const auto r = RunUnix("sha256sum " + Quoted(path) + " 2>/dev/null | cut -c1-64");
  return r.output.size() >= 64 ? r.output.substr(0, 64) : "none";
}
std::string ShaOf(const std::string& bytes) {
  TempDir scratch;
  return Sha(scratch.File("bytes", bytes));
}
bool IsLink(const std::string& path) { return RunUnix("test -L " + Quoted(path)).status == 0; }
void Unix(const std::string& command) { ASSERT_EQ(RunUnix(command).status, 0) << command; }
// Mode and group, as stat prints them.
std::string ModeAndGroup(const std::string& path) {
  const auto out = RunUnix("stat -c '%a %G' " + Quoted(path)).output;
  return out.substr(0, out.find('\n'));
}

// Edit file on the remembered path, line 1 changed, Save to file; the boxes the save shows, each
// answered OK, then Exit.
std::vector<std::string> EditAndSave(const std::string& dir, std::size_t boxes = 0) {
  Program program(dir);
  PostClick(Item(program.MainWindow(), ids::EditFile));
  HWND editor = program.EditorWindow();
  EXPECT_EQ(ItemCount(Item(editor, edit_ids::List1)), 2u);
  SelectItem(editor, edit_ids::List1, 1);
  SetText(Item(editor, edit_ids::Text1), "changed");
  Click(Item(editor, edit_ids::Enter));
  std::vector<std::string> shown;
  if (boxes == 0) {
    Click(Item(editor, edit_ids::SaveChange));
  } else {
    PostClick(Item(editor, edit_ids::SaveChange));
    for (std::size_t i = 0; i < boxes; ++i) {
      HWND box = program.Dialog(test::kAppTitle);
      shown.push_back(ReadMessageBox(box).text);
      Answer(box, IDOK);
    }
  }
  Click(Item(editor, edit_ids::Exit));
  EXPECT_TRUE(WaitUntil([&] { return program.VisibleWindows().size() == 1; }));
  return shown;
}

TEST(SideFiles, LinksAtTheTemporaryAndBackupNamesAreLeftWithTheirTargetsUntouched) {
  const struct {
    const char* name;
    const char* at;      // the planted name beside the hosts file
    bool toNowhere;
    bool noBackup;       // the save says there is none
  } cases[] = {
      {"temporary name, a link to a file", "hosts.ravelstone-1.tmp", false, false},
      {"temporary name, a link to nowhere", "hosts.ravelstone-1.tmp", true, false},
      {"backup name, a link to a file", "hosts.ravelstone.bak", false, true},
      {"backup name, a link to nowhere", "hosts.ravelstone.bak", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, elsewhere;
    const std::string hosts = dir.File("hosts", kOld);
    const std::string victim = elsewhere.path() + "\\victim";
    if (!c.toNowhere) elsewhere.File("victim", "someone else's file\n");
    const std::string planted = dir.path() + "\\" + c.at;
    Unix("ln -s " + Quoted(victim) + " " + Quoted(planted));
    const std::string victimBefore = Sha(victim);
    setting::Write(hosts);
    const auto shown = EditAndSave(dir.path(), c.noBackup ? 1 : 0);
    if (c.noBackup) {
      EXPECT_EQ(shown, std::vector<std::string>{test::NoBackup(dir.path() + "\\hosts.ravelstone.bak")});
    }
    EXPECT_EQ(Sha(hosts), ShaOf(kSaved));
    EXPECT_EQ(Sha(victim), victimBefore) << "untouched, or still not there";
    EXPECT_EQ(victimBefore == "none", c.toNowhere);
    EXPECT_TRUE(IsLink(planted));
    if (!c.noBackup) {
      EXPECT_EQ(Sha(dir.path() + "\\hosts.ravelstone.bak"), ShaOf(kOld));
    }
    Unix("rm -f " + Quoted(planted));
  }
}

TEST(SideFiles, ALinkedHostsFileIsSavedAtItsTargetAndTheLinkStays) {
  TempDir dir, etc;
  const std::string target = etc.File("hosts", kOld);
  const std::string link = dir.path() + "\\hosts";
  Unix("ln -s " + Quoted(target) + " " + Quoted(link));
  setting::Write(link);
  EditAndSave(dir.path());
  EXPECT_TRUE(IsLink(link));
  EXPECT_EQ(Sha(target), ShaOf(kSaved));
  EXPECT_EQ(Sha(target + ".ravelstone.bak"), ShaOf(kOld)) << "the backup beside the target";
  EXPECT_EQ(FolderNames(etc.path()), (std::vector<std::string>{"hosts", "hosts.ravelstone.bak"}));
  Unix("rm -f " + Quoted(link));
}

// The link's target is removed after the file was listed: Save writes nothing and asks nothing, but
// browses for the file as Add does on the same path; the link stays, leading nowhere.
TEST(SideFiles, ALinkToNothingIsNeverReplacedAndSaveBrowsesAsAddDoes) {
  TempDir dir, etc;
  const std::string target = etc.File("hosts", kOld);
  const std::string link = dir.path() + "\\hosts";
  Unix("ln -s " + Quoted(target) + " " + Quoted(link));
  setting::Write(link);
  Program program(dir.path());
  HWND main = program.MainWindow();
  PostClick(Item(main, ids::EditFile));
  HWND editor = program.EditorWindow();
  ASSERT_EQ(ItemCount(Item(editor, edit_ids::List1)), 2u);
  SelectItem(editor, edit_ids::List1, 1);
  SetText(Item(editor, edit_ids::Text1), "changed");
  Click(Item(editor, edit_ids::Enter));
  Unix("rm " + Quoted(target));
  const auto browsed = [&](HWND window, HWND button) {
    PostClick(button);
    HWND box = program.Dialog(test::kAppTitle);
    EXPECT_EQ(ReadMessageBox(box).text, test::kNotFoundText);
    Answer(box, IDOK);
    OpenDialog(program.Dialog("Open")).Cancel();
    EXPECT_TRUE(WaitUntil([&] { return program.VisibleWindows() == std::vector<HWND>{window}; }));
  };
  browsed(editor, Item(editor, edit_ids::SaveChange));
  Click(Item(editor, edit_ids::Exit));
  main = program.MainWindow();  // loaded anew behind the editor
  ASSERT_TRUE(WaitUntil([&] { return program.VisibleWindows() == std::vector<HWND>{main}; }));
  SetText(Item(main, ids::SiteAddressT), "server2");
  SetText(Item(main, ids::IPnumberT), "10.0.0.2");
  browsed(main, Item(main, ids::ActionButton));
  EXPECT_TRUE(IsLink(link)) << "the link is kept";
  EXPECT_EQ(Sha(target), "none") << "nothing made where it leads";
  EXPECT_TRUE(FolderNames(etc.path()).empty());
  for (const auto& name : FolderNames(dir.path())) EXPECT_EQ(name.find("ravelstone"), std::string::npos) << name;
  Unix("rm -f " + Quoted(link));
}

TEST(SideFiles, ModesAndHardLinksAreKeptByWritingInPlace) {
  const struct {
    const char* name;
    const char* setUp;  // run on the hosts file
    bool secondLink;
  } cases[] = {
      {"mode 600", "chmod 600", false},
      {"mode 640, group adm", "chgrp adm {} && chmod 640", false},
      {"a second hard link", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string hosts = dir.File("hosts", kOld);
    const std::string second = dir.path() + "\\hosts2";
    if (c.setUp) {
      std::string command = c.setUp;
      if (const auto at = command.find("{}"); at != std::string::npos) command.replace(at, 2, Quoted(hosts));
      Unix(command + " " + Quoted(hosts));
    }
    if (c.secondLink) Unix("ln " + Quoted(hosts) + " " + Quoted(second));
    const std::string kept = ModeAndGroup(hosts);
    setting::Write(hosts);
    EditAndSave(dir.path());
    EXPECT_EQ(Sha(hosts), ShaOf(kSaved));
    EXPECT_EQ(ModeAndGroup(hosts), kept);
    EXPECT_EQ(Sha(dir.path() + "\\hosts.ravelstone.bak"), ShaOf(kOld));
    // A file others may not read gets a backup others may not read: Wine's nearest mode to its
    // access list gives the owner's rights to the group too, never to others.
    if (c.setUp) {
      const std::string mode = ModeAndGroup(dir.path() + "\\hosts.ravelstone.bak");
      EXPECT_EQ(mode.substr(2, 1), "0") << "the backup's mode and group: " << mode;
    }
    if (c.secondLink) {
      EXPECT_EQ(Sha(second), ShaOf(kSaved)) << "both names show the save";
    }
  }
}

// As /etc/hosts is in a container: a file bind-mounted over the name, which no rename may replace.
// Mounted only inside the private mount namespace scripts/test.sh runs in, never the machine's own.
TEST(SideFiles, ABindMountedHostsFileIsSavedInPlace) {
  TempDir dir, outside;
  const std::string hosts = dir.File("hosts", "stand-in under the mount\r\n");
  const std::string real = outside.File("hosts", kOld);
  const auto mounted = RunUnix("[ -n \"$RAVELSTONE_OUTER_MNT\" ] && [ \"$(readlink /proc/self/ns/mnt)\" != "
                               "\"$RAVELSTONE_OUTER_MNT\" ] && mount --bind " +
                               Quoted(real) + " " + Quoted(hosts));
  if (mounted.status != 0) GTEST_SKIP() << "no private mount namespace to mount in: " << mounted.output;
  setting::Write(hosts);
  EditAndSave(dir.path());
  EXPECT_EQ(Sha(hosts), ShaOf(kSaved));
  EXPECT_EQ(Sha(dir.path() + "\\hosts.ravelstone.bak"), ShaOf(kOld));
  for (const auto& name : FolderNames(dir.path())) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  Unix("umount " + Quoted(hosts));
  EXPECT_EQ(Sha(real), ShaOf(kSaved)) << "the file under the mount is the one written";
}

TEST(SideFiles, AReadOnlyOldBackupIsReplaced) {
  TempDir dir;
  const std::string hosts = dir.File("hosts", kOld);
  const std::string backup = dir.File("hosts.ravelstone.bak", "OLD BACKUP FROM LAST YEAR\r\n");
  ASSERT_TRUE(SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_READONLY));
  setting::Write(hosts);
  EditAndSave(dir.path());
  EXPECT_EQ(Sha(hosts), ShaOf(kSaved));
  EXPECT_EQ(Sha(backup), ShaOf(kOld));
}

}  // namespace
}  // namespace rs::e2e
