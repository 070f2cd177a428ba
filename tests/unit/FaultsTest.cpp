// Faults injected into every file step of start-up repair, Add and load-then-save, over files of
// every shape: each run is done once clean to learn its steps, then once per step with that step
// failing. Afterwards the hosts file holds its old bytes or exactly the intended ones, the box
// shown says which, and nothing else is left in the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/EachStep.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace main_id = app::ravelstone_ids;
namespace edit_id = app::direct_edit_ids;
namespace mb = platform::mb;
namespace attr = platform::attr;
using platform::FileError;
using Op = test::FaultyFiles::Op;
using Names = std::vector<std::string>;

// The program on faulty files, started from its main window.
struct Rig : test::ProgramOnFaultyFiles {
  // Writes the hosts file, remembers it and starts the program; the log then holds only what
  // follows the start.
  void Start(const std::string& bytes) {
    test::WriteBytes(hosts, bytes);
    p.Remember(hosts);
    p.Start();
    faulty.log.clear();
  }
  test::FakeWindow& Main() { return p.MainWindow(); }
  // Starts on a file of two lines and opens the editor on it, with its first line changed.
  void EditTwoLines() {
    Start("a\r\nb\r\n");
    Main().click(main_id::EditFile);
    p.EditorWindow().type(edit_id::Text1, "changed");
    p.EditorWindow().click(edit_id::Enter);
  }
};

const Names kHostsAndWindows{"WINDOWS", "hosts"};
const Names kWithBackup{"WINDOWS", "hosts", "hosts.ravelstone.bak"};

// The box each failing step of an Add with no duplicate must give; nothing for the steps whose
// failure does not stop the line from reaching the disk (closing the file read, and the last close).
const char* AddBoxFor(Op op) {
  switch (op) {
    case Op::OpenRead: return test::kNotFoundText;
    case Op::Read: return test::kReadFailed;
    case Op::OpenAppend: return test::kAddCannotWrite;
    case Op::Size:
    case Op::Write:
    case Op::Flush: return test::kNotAdded;
    default: return nullptr;
  }
}

TEST(Faults, AddFailingAtAnyStepLeavesTheOldBytesOrExactlyTheNewLine) {
  const struct {
    const char* name;
    std::string file, appended;
  } cases[] = {
      {"empty", "", "10.0.0.1 server1\r\n"},
      {"LF", "127.0.0.1 localhost\n", "10.0.0.1 server1\n"},
      {"CR", "127.0.0.1 localhost\r", "10.0.0.1 server1\r"},
      {"unterminated CR LF", "a b\r\nc d", "\r\n10.0.0.1 server1\r\n"},
      {"unterminated LF", "a b\nc d", "\n10.0.0.1 server1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EachStep([&](test::StepRun& run) {
      Rig r;
      r.Start(c.file);
      run.begin(r.faulty);
      r.Main().type(main_id::SiteAddressT, "server1");
      r.Main().type(main_id::IPnumberT, "10.0.0.1");
      const char* box = run.failing() ? AddBoxFor(run.failing()->op) : nullptr;
      if (!box) {
        r.p.messageBox.expect(test::kSiteAdded, mb::kOkOnly, test::kSiteAddedTitle);
      } else if (box == test::kNotFoundText) {
        r.p.messageBox.expect(box, mb::kOkOnly, test::kAppTitle);
        r.p.dialogs.cancel();
      } else {
        r.p.messageBox.expect(box, mb::kStopOk, test::kAppTitle);
      }
      r.Main().click(main_id::ActionButton);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_EQ(r.Bytes(), box ? c.file : c.file + c.appended);
      // The fields are emptied only after a real success.
      EXPECT_EQ(r.Main().text(main_id::IPnumberT), box ? "10.0.0.1" : "");
      EXPECT_EQ(r.Folder(), kHostsAndWindows);
    }).fail();
  }
}

TEST(Faults, AddOfADuplicateChangesNothingWhicheverStepFails) {
  // The match is in the first read, so the question comes whatever fails after it.
  const std::string file = "127.0.0.1 localhost\n10.0.0.1 old\n";
  for (const int answer : {mb::kNo, mb::kYes}) {
    SCOPED_TRACE(answer == mb::kYes ? "Yes" : "No");
    std::size_t asked = 0;  // steps before the question; after it come the editor's
    test::EachStep([&](test::StepRun& run) {
      Rig r;
      r.Start(file);
      run.begin(r.faulty);
      r.Main().type(main_id::SiteAddressT, "server1");
      r.Main().type(main_id::IPnumberT, "10.0.0.1");
      const auto& failing = run.failing();
      bool questioned = false;
      if (failing && failing->op == Op::OpenRead && failing->index < asked) {  // the open for reading
        r.p.messageBox.expect(test::kNotFoundText, mb::kOkOnly, test::kAppTitle);
        r.p.dialogs.cancel();
      } else if (failing && failing->index < asked && failing->op == Op::Read) {
        r.p.messageBox.expect(test::kReadFailed, mb::kStopOk, test::kAppTitle);
      } else {
        // A failed close or open for appending changes nothing; nor does a failing load of the editor.
        questioned = true;
        r.p.messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, answer, [&] {
          if (!failing) asked = r.faulty.log.size();
        });
      }
      r.Main().click(main_id::ActionButton);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_EQ(r.Bytes(), file);
      EXPECT_EQ(r.Folder(), kHostsAndWindows);
      EXPECT_EQ(r.p.EditorLoaded(), questioned && answer == mb::kYes);
      EXPECT_EQ(r.Main().text(main_id::IPnumberT), "10.0.0.1");
    }).fail();
  }
}

TEST(Faults, StartUpRepairFailingAtAnyStepIsSilentAndLosesNoByte) {
  const struct {
    const char* name;
    std::string hosts;  // "" for none
    std::uint32_t marks;
    std::string sample;  // "" for none
  } cases[] = {
      {"hosts present", "127.0.0.1 localhost\r\n", 0, "sample\r\n"},
      {"only the sample", "", 0, "# sample\r\n127.0.0.1 localhost\r\n"},
      {"neither", "", 0, ""},
      {"hidden hosts", "10.0.0.1 keep\r\n", attr::kHidden, ""},
      {"system hosts beside a sample", "10.0.0.1 keep\r\n", attr::kSystem, "sample\r\n"},
  };
  for (const auto& c : cases) {
    const auto setUp = [&](Rig& r) {
      const std::string dir = r.p.windowsDir;
      if (!c.hosts.empty()) test::WriteBytes(dir + "/hosts", c.hosts);
      if (c.marks) r.real.setAttributes(dir + "/hosts", c.marks);
      if (!c.sample.empty()) test::WriteBytes(dir + "/hosts.sam", c.sample);
      r.p.Remember(r.hosts);
      test::WriteBytes(r.hosts, "remembered\r\n");
    };
    SCOPED_TRACE(c.name);
    // The run that learns the steps is also the one where none fails.
    test::EachStep([&](test::StepRun& run) {
      Rig r;
      setUp(r);
      run.begin(r.faulty);
      r.p.Start();
      EXPECT_TRUE(r.p.messageBox.shown.empty());
      EXPECT_EQ(r.p.main.HostFile(), r.hosts) << "start-up goes on to the settings";
      const std::string dir = r.p.windowsDir;
      const bool hostsThere = test::Exists(dir + "/hosts");
      if (!c.hosts.empty()) {
        EXPECT_EQ(test::ReadBytes(dir + "/hosts"), c.hosts);
        EXPECT_EQ(*r.real.attributes(dir + "/hosts") & (attr::kHidden | attr::kSystem), c.marks);
      }
      if (!c.sample.empty()) {
        // The sample is where it was or has become the hosts file, whole.
        const bool moved = c.hosts.empty() && !test::Exists(dir + "/hosts.sam");
        EXPECT_EQ(test::ReadBytes(dir + (moved ? "/hosts" : "/hosts.sam")), c.sample);
      }
      if (c.hosts.empty() && c.sample.empty() && hostsThere) {
        EXPECT_EQ(test::ReadBytes(dir + "/hosts"), "");
      }
    }).fail();
  }
}

TEST(Faults, LoadThenSaveFailingAtAnyLoadStepNeverPutsAPartialListInPlace) {
  std::string big;
  for (int i = 0; big.size() < 3 * 1024 * 1024; ++i) big += "10.2.0." + std::to_string(i % 250) + " host\n";
  const struct {
    const char* name;
    std::string file;
  } cases[] = {{"small", "a\r\nb\nc"}, {"several reads", big}, {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t lines = 0;
    const std::string saved = c.file.empty() || c.file.back() == '\n' ? c.file : c.file + "\r\n";
    test::EachStep([&](test::StepRun& run) {
      Rig r;
      r.Start(c.file);
      run.begin(r.faulty);
      r.Main().click(main_id::EditFile);
      if (!run.failing()) {
        lines = r.p.directEdit.LineCount();
        return;
      }
      // A failed open or read lists nothing, silently; any other step's failure is harmless.
      const bool listed = run.failing()->op != Op::OpenRead && run.failing()->op != Op::Read;
      EXPECT_EQ(r.p.directEdit.LineCount(), listed ? lines : 0);
      EXPECT_TRUE(r.p.messageBox.shown.empty());
      r.faulty.failAt = -1;
      if (!listed) r.p.messageBox.expect(test::kNotRead, mb::kStopOk, test::kAppTitle);
      r.p.EditorWindow().click(edit_id::SaveChange);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_EQ(r.Bytes(), listed ? saved : c.file);
      EXPECT_EQ(r.Folder(), listed ? kWithBackup : kHostsAndWindows);
    }).fail();
  }
}

TEST(Faults, SaveRefusedByTheFileSystemSaysSoAndNeverBrowses) {
  // Each open of a save, refused the way a read-only file refuses it, or once the way a held file
  // does: that hold is waited out, and a temporary file's name held by another copy is skipped.
  const auto isOpen = [](Op op) { return op == Op::OpenRead || op == Op::OpenAppend || op == Op::CreateNew; };
  const test::EachStep save([&](test::StepRun& run) {
    if (!run.failing()) {
      Rig dry;
      dry.Start("a\r\nb\r\n");
      dry.Main().click(main_id::EditFile);
      run.begin(dry.faulty);
      dry.p.EditorWindow().click(edit_id::SaveChange);
      return;
    }
    for (const FileError error : {FileError::AccessDenied, FileError::SharingViolation}) {
      Rig r;
      r.EditTwoLines();
      run.begin(r.faulty);
      r.faulty.openError = error;
      const bool waitedOut = error == FileError::SharingViolation;
      // The check that the file is as listed needs no open: its stat tells the file is as saved.
      if (!waitedOut) r.p.messageBox.expect(test::kSaveCannotWrite, mb::kStopOk, test::kAppTitle);
      r.p.EditorWindow().click(edit_id::SaveChange);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_TRUE(r.p.dialogs.opened.empty());
      EXPECT_EQ(r.Bytes(), waitedOut ? "changed\r\nb\r\n" : "a\r\nb\r\n");
      EXPECT_EQ(r.Folder(), waitedOut ? kWithBackup : kHostsAndWindows);
    }
  });
  save.fail([&](const test::FailingStep& step) { return isOpen(step.op); });
  EXPECT_GE(std::count_if(save.steps().begin(), save.steps().end(), isOpen), 3);
}

// Where the first write of a save of an edited two-line list comes, counted from its first step.
std::size_t FirstWriteOfASave() {
  const test::EachStep save([](test::StepRun& run) {
    Rig dry;
    dry.EditTwoLines();
    run.begin(dry.faulty);
    dry.p.EditorWindow().click(edit_id::SaveChange);
  });
  const auto& steps = save.steps();
  return static_cast<std::size_t>(std::find(steps.begin(), steps.end(), Op::Write) - steps.begin());
}

TEST(Faults, ATemporaryFileLeftBehindIsRemovedByTheNextSave) {
  // One left by a crash, and one that a failed save could not remove: the write fails, and so
  // does every removal.
  for (const bool crashed : {true, false}) {
    SCOPED_TRACE(crashed ? "left by a crash" : "not removable");
    Rig r;
    r.Start("a\r\nb\r\n");
    const std::string stale = r.hosts + ".ravelstone-1.tmp";
    if (crashed) test::WriteBytes(stale, "half a list");
    r.Main().click(main_id::EditFile);
    auto& w = r.p.EditorWindow();
    w.type(edit_id::Text1, "changed");
    w.click(edit_id::Enter);
    if (!crashed) {
      r.faulty.log.clear();
      r.faulty.failAt = static_cast<int>(FirstWriteOfASave());
      r.faulty.failEvery = Op::Remove;
      r.p.messageBox.expect(test::kNotSaved, mb::kStopOk, test::kAppTitle);
      w.click(edit_id::SaveChange);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_EQ(r.Bytes(), "a\r\nb\r\n");
      EXPECT_TRUE(test::Exists(stale));
      r.faulty.failAt = -1;
      r.faulty.failEvery.reset();
    }
    w.click(edit_id::SaveChange);
    EXPECT_TRUE(r.p.messageBox.done());
    EXPECT_EQ(r.Bytes(), "changed\r\nb\r\n");
    EXPECT_EQ(r.Folder(), kWithBackup);
  }
}

}  // namespace
}  // namespace rs
