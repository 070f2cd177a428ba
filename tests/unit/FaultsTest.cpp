// Faults injected into every file step of start-up repair, Add and load-then-save, over files of
// every shape: each run is done once clean to learn its steps, then once per step with that step
// failing. Afterwards the hosts file holds its old bytes or exactly the intended ones, the box
// shown says which, and nothing else is left in the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
    std::vector<Op> steps;
    {
      Rig dry;
      dry.Start(c.file);
      dry.Main().type(main_id::SiteAddressT, "server1");
      dry.Main().type(main_id::IPnumberT, "10.0.0.1");
      dry.p.messageBox.expect(test::kSiteAdded, mb::kOkOnly, test::kSiteAddedTitle);
      dry.Main().click(main_id::ActionButton);
      ASSERT_EQ(dry.Bytes(), c.file + c.appended) << c.name;
      steps = dry.faulty.log;
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(std::string(c.name) + ", failing step " + std::to_string(k) + ": " + test::ToString(steps[k]));
      Rig r;
      r.Start(c.file);
      r.faulty.failAt = static_cast<int>(k);
      r.Main().type(main_id::SiteAddressT, "server1");
      r.Main().type(main_id::IPnumberT, "10.0.0.1");
      const char* box = AddBoxFor(steps[k]);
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
    }
  }
}

TEST(Faults, AddOfADuplicateChangesNothingWhicheverStepFails) {
  // The match is in the first read, so the question comes whatever fails after it.
  const std::string file = "127.0.0.1 localhost\n10.0.0.1 old\n";
  for (const int answer : {mb::kNo, mb::kYes}) {
    std::vector<Op> steps;
    std::size_t asked = 0;  // steps before the question; after it come the editor's
    {
      Rig dry;
      dry.Start(file);
      dry.Main().type(main_id::SiteAddressT, "server1");
      dry.Main().type(main_id::IPnumberT, "10.0.0.1");
      dry.p.messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, answer,
                              [&] { asked = dry.faulty.log.size(); });
      dry.Main().click(main_id::ActionButton);
      ASSERT_TRUE(dry.p.messageBox.done());
      steps = dry.faulty.log;
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(std::string(answer == mb::kYes ? "Yes" : "No") + ", failing step " + std::to_string(k) + ": " +
                   test::ToString(steps[k]));
      Rig r;
      r.Start(file);
      r.faulty.failAt = static_cast<int>(k);
      r.Main().type(main_id::SiteAddressT, "server1");
      r.Main().type(main_id::IPnumberT, "10.0.0.1");
      const bool beforeQuestion = k < asked;
      bool questioned = false;
      if (k == 0) {  // the open for reading
        r.p.messageBox.expect(test::kNotFoundText, mb::kOkOnly, test::kAppTitle);
        r.p.dialogs.cancel();
      } else if (beforeQuestion && steps[k] == Op::Read) {
        r.p.messageBox.expect(test::kReadFailed, mb::kStopOk, test::kAppTitle);
      } else {
        // A failed close or open for appending changes nothing; nor does a failing load of the editor.
        questioned = true;
        r.p.messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, answer);
      }
      r.Main().click(main_id::ActionButton);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_EQ(r.Bytes(), file);
      EXPECT_EQ(r.Folder(), kHostsAndWindows);
      EXPECT_EQ(r.p.EditorLoaded(), questioned && answer == mb::kYes);
      EXPECT_EQ(r.p.main.Text(main_id::IPnumberT), "10.0.0.1");
    }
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
    std::vector<Op> steps;
    {
      Rig dry;
      setUp(dry);
      dry.p.Start();
      steps = dry.faulty.log;
    }
    for (std::size_t k = 0; k <= steps.size(); ++k) {
      SCOPED_TRACE(std::string(c.name) + ", failing step " + std::to_string(k));
      Rig r;
      setUp(r);
      r.faulty.failAt = k < steps.size() ? static_cast<int>(k) : -1;
      r.p.Start();
      EXPECT_TRUE(r.p.messageBox.shown.empty());
      EXPECT_EQ(r.p.main.HostFile, r.hosts) << "start-up goes on to the settings";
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
    }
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
    std::vector<Op> steps;
    std::size_t lines = 0;
    {
      Rig dry;
      dry.Start(c.file);
      dry.Main().click(main_id::EditFile);
      steps = dry.faulty.log;
      lines = dry.p.directEdit.LineCount;
    }
    const std::string saved = c.file.empty() || c.file.back() == '\n' ? c.file : c.file + "\r\n";
    for (std::size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(std::string(c.name) + ", failing step " + std::to_string(k) + ": " + test::ToString(steps[k]));
      Rig r;
      r.Start(c.file);
      r.faulty.failAt = static_cast<int>(k);
      r.Main().click(main_id::EditFile);
      // A failed open or read lists nothing, silently; any other step's failure is harmless.
      const bool listed = steps[k] != Op::OpenRead && steps[k] != Op::Read;
      EXPECT_EQ(r.p.directEdit.LineCount, listed ? lines : 0);
      EXPECT_TRUE(r.p.messageBox.shown.empty());
      r.faulty.failAt = -1;
      if (!listed) r.p.messageBox.expect(test::kNotRead, mb::kStopOk, test::kAppTitle);
      r.p.EditorWindow().click(edit_id::SaveChange);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_EQ(r.Bytes(), listed ? saved : c.file);
      EXPECT_EQ(r.Folder(), listed ? kWithBackup : kHostsAndWindows);
    }
  }
}

TEST(Faults, SaveRefusedByTheFileSystemSaysSoAndNeverBrowses) {
  // Each open of a save, refused the way a read-only file refuses it, or once the way a held file
  // does: that hold is waited out, except on the new temporary file, which nothing else can hold.
  std::vector<Op> steps;
  {
    Rig dry;
    dry.Start("a\r\nb\r\n");
    dry.Main().click(main_id::EditFile);
    dry.faulty.log.clear();
    dry.p.EditorWindow().click(edit_id::SaveChange);
    steps = dry.faulty.log;
  }
  int opens = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (steps[k] != Op::OpenRead && steps[k] != Op::OpenAppend && steps[k] != Op::CreateNew) continue;
    ++opens;
    for (const FileError error : {FileError::AccessDenied, FileError::SharingViolation}) {
      SCOPED_TRACE(std::string("refusing step ") + std::to_string(k) + ": " + test::ToString(steps[k]));
      Rig r;
      r.Start("a\r\nb\r\n");
      r.Main().click(main_id::EditFile);
      r.p.EditorWindow().type(edit_id::Text1, "changed");
      r.p.EditorWindow().click(edit_id::Enter);
      r.faulty.log.clear();
      r.faulty.failAt = static_cast<int>(k);
      r.faulty.openError = error;
      const bool waitedOut = error == FileError::SharingViolation && steps[k] != Op::CreateNew;
      // The first open is the check that the file is as listed: a file it cannot read may have
      // changed, so the user is asked, and No keeps it.
      if (error == FileError::SharingViolation) {
        if (!waitedOut) r.p.messageBox.expect(test::kHostsInUse, mb::kStopOk, test::kAppTitle);
      } else if (k == 0) {
        r.p.messageBox.expect(test::kChangedOutside, mb::kExclamationYesNoDefaultNo, test::kAppTitle, mb::kNo);
      } else {
        r.p.messageBox.expect(test::kSaveCannotWrite, mb::kStopOk, test::kAppTitle);
      }
      r.p.EditorWindow().click(edit_id::SaveChange);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_TRUE(r.p.dialogs.opened.empty());
      EXPECT_EQ(r.Bytes(), waitedOut ? "changed\r\nb\r\n" : "a\r\nb\r\n");
      EXPECT_EQ(r.Folder(), waitedOut ? kWithBackup : kHostsAndWindows);
    }
  }
  EXPECT_GE(opens, 4);
}

// Where the first write of a save of an edited two-line list comes, counted from its first step.
std::size_t FirstWriteOfASave() {
  Rig dry;
  dry.Start("a\r\nb\r\n");
  dry.Main().click(main_id::EditFile);
  dry.p.EditorWindow().type(edit_id::Text1, "changed");
  dry.p.EditorWindow().click(edit_id::Enter);
  dry.faulty.log.clear();
  dry.p.EditorWindow().click(edit_id::SaveChange);
  const auto& log = dry.faulty.log;
  return static_cast<std::size_t>(std::find(log.begin(), log.end(), Op::Write) - log.begin());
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
