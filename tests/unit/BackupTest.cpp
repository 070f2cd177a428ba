// The backup of what Save to file replaces: hosts.ravelstone.bak beside the file, one generation,
// made by a link where the file system has links and by a copy where it has not, and never a
// reason for a save to fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/file/Backup.h"
#include "support/EachStep.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace edit_id = app::direct_edit_ids;
namespace mb = platform::mb;
using Op = test::FaultyFiles::Op;
using Names = std::vector<std::string>;

const std::string kOld = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
const Names kWithBackup{"WINDOWS", "hosts", "hosts.ravelstone.bak"};

struct Editor : test::ProgramOnFaultyFiles {
  explicit Editor(bool links = true) {
    real.noLinks = !links;
    test::WriteBytes(hosts, kOld);
    p.OpenEditor(hosts);
  }
  // Replaces line 1 by `text` and saves.
  void SaveAs(const std::string& text) {
    auto& w = p.EditorWindow();
    w.select(edit_id::List1, 1);
    w.type(edit_id::Text1, text);
    w.click(edit_id::Enter);
    w.click(edit_id::SaveChange);
  }
};

TEST(Backup, EachSaveKeepsWhatItReplacedAndOnlyThat) {
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "with links" : "copied, without links");
    Editor e(links);
    e.SaveAs("10.0.0.1 first");
    const std::string first = "127.0.0.1 localhost\r\n10.0.0.1 first\r\n";
    EXPECT_EQ(e.Bytes(), first);
    EXPECT_EQ(test::ReadBytes(e.backup), kOld);
    e.SaveAs("10.0.0.1 second");
    EXPECT_EQ(e.Bytes(), "127.0.0.1 localhost\r\n10.0.0.1 second\r\n");
    EXPECT_EQ(test::ReadBytes(e.backup), first) << "one generation: the second save's old file";
    EXPECT_EQ(e.Folder(), kWithBackup);
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    // Undoing a save is copying the backup over the file; the editor then lists it as changed.
    test::WriteBytes(e.hosts, test::ReadBytes(e.backup));
    e.p.EditorWindow().click(edit_id::Command1);
    EXPECT_EQ(e.p.EditorWindow().items(edit_id::List1)[1], "10.0.0.1 first");
  }
}

TEST(Backup, AFailingStepOfTheBackupLosesNothingAndStillSaves) {
  const std::string saved = "127.0.0.1 localhost\r\nchanged\r\n";
  for (const bool links : {true, false}) {
    for (const bool older : {false, true}) {  // an earlier save's backup is there
      SCOPED_TRACE(std::string(links ? "links" : "no links") + (older ? ", older backup" : ""));
      const test::EachStep save([&](test::StepRun& run) {
        Editor e(links);
        if (older) test::WriteBytes(e.backup, "older");
        run.begin(e.faulty);
        e.SaveAs("changed");
        if (!run.failing()) return;
        EXPECT_TRUE(e.p.messageBox.shown.empty());
        EXPECT_EQ(e.Bytes(), saved);
        // The old file's bytes, or no backup at all: never an older save's, which would pass for it.
        if (test::Exists(e.backup)) {
          EXPECT_EQ(test::ReadBytes(e.backup), kOld);
        }
        const auto folder = e.Folder();
        EXPECT_TRUE(folder == kWithBackup || folder == (Names{"WINDOWS", "hosts"}));
      });
      const auto& steps = save.steps();
      const auto replaceAt =
          static_cast<std::size_t>(std::find(steps.begin(), steps.end(), Op::Replace) - steps.begin());
      ASSERT_LT(replaceAt, steps.size());
      // The backup's own steps: from the first look at its name to the replace.
      const auto& record = save.record();
      const auto backupAt = static_cast<std::size_t>(
          std::find_if(record.begin(), record.end(),
                       [](const auto& step) { return step.path.ends_with("hosts.ravelstone.bak"); }) -
          record.begin());
      ASSERT_LT(backupAt, replaceAt);
      ASSERT_GE(replaceAt - backupAt, 2u);
      save.fail([&](const test::FailingStep& k) { return k.index >= backupAt && k.index < replaceAt; });
    }
  }
}

// A new file gets its folder's access, which may let everyone read it: a backup made that way of a
// hosts file that only its owner (and group) may read would give the file away.
TEST(Backup, IsNoMoreReadableThanTheFile) {
  for (const bool throughLink : {false, true}) {
    for (const char* mode : {"600", "640"}) {
      for (const bool links : {true, false}) {
        for (const bool older : {false, true}) {  // an earlier backup, readable by all, is there
          SCOPED_TRACE(std::string(throughLink ? "through a link, " : "") + mode + (links ? "" : ", no links") +
                       (older ? ", older backup" : ""));
          test::ProgramOnFaultyFiles r;
          r.real.noLinks = !links;
          const std::string file = throughLink ? r.p.dir.file("target") : r.hosts;
          const std::string backup = hosts::BackupName(file);
          test::WriteBytes(file, kOld);
          test::SetMode(file, mode);
          if (throughLink) test::MakeLink(file, r.hosts);
          if (older) {
            test::WriteBytes(backup, "older");
            test::SetMode(backup, "644");
          }
          auto& w = r.p.OpenEditor(r.hosts);
          w.select(edit_id::List1, 1);
          w.type(edit_id::Text1, "changed");
          w.click(edit_id::Enter);
          w.click(edit_id::SaveChange);
          EXPECT_TRUE(r.p.messageBox.shown.empty());
          EXPECT_EQ(test::ReadBytes(r.hosts), "127.0.0.1 localhost\r\nchanged\r\n");
          EXPECT_EQ(test::ReadBytes(backup), kOld);
          EXPECT_FALSE(test::OthersMayRead(file));
          EXPECT_FALSE(test::OthersMayRead(backup));
#ifndef _WIN32
          EXPECT_TRUE(test::HasMode(backup, mode)) << "natively, the file's own mode";
#endif
          if (throughLink) test::RemoveLink(r.hosts);
        }
      }
    }
  }
}

TEST(Backup, ASaveThatFailsLeavesTheEarlierBackupAsItWas) {
  Editor e;
  test::WriteBytes(e.backup, "older");
  e.faulty.failEvery = Op::Write;
  e.p.messageBox.expect(test::kNotSaved, mb::kStopOk, test::kAppTitle);
  e.SaveAs("changed");
  EXPECT_TRUE(e.p.messageBox.done());
  EXPECT_EQ(e.Bytes(), kOld);
  EXPECT_EQ(test::ReadBytes(e.backup), "older") << "neither the sweep nor the failed save touched it";
}

}  // namespace
}  // namespace rs
