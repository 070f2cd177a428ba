// A hosts file that another program holds for a moment, or for long, and copies of the program that
// take turns on it: Add, the editor's load, Save to file and the start-up repair, each run once clean
// to learn its steps, then with each step that a hold can refuse refused 1, 3 and many times over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/HostsLock.h"
#include "platform/Retry.h"
#include "support/EachStep.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace main_id = app::ravelstone_ids;
namespace edit_id = app::direct_edit_ids;
namespace mb = platform::mb;
using platform::FileError;
using Op = test::FaultyFiles::Op;
using Other = test::FakeHostsLock::Other;
using std::chrono::milliseconds;

const std::string kFile = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
const std::string kAdded = kFile + "10.0.0.2 server2\r\n";
const std::string kSaved = "127.0.0.1 localhost\r\nchanged\r\n";
const std::string kSample = "# sample\r\n";

// The program on real files, every step going through `faulty`, which holds the one a test picks.
using Rig = test::ProgramOnFaultyFiles;

enum class Command { Add, Load, Save, Repair };
const char* Name(Command c) {
  switch (c) {
    case Command::Add: return "Add";
    case Command::Load: return "Edit file";
    case Command::Save: return "Save to file";
    case Command::Repair: return "start-up repair";
  }
  return "?";
}

// Everything up to the command; the log then holds only the command's own steps.
void Prepare(Rig& r, Command c) {
  test::WriteBytes(r.hosts, kFile);
  r.p.Remember(r.hosts);
  if (c == Command::Repair) {
    test::WriteBytes(r.p.windowsDir + "/hosts.sam", kSample);
  } else {
    r.p.Start();
  }
  if (c == Command::Add) {
    r.p.MainWindow().type(main_id::SiteAddressT, "server2");
    r.p.MainWindow().type(main_id::IPnumberT, "10.0.0.2");
  }
  if (c == Command::Save) {
    r.p.MainWindow().click(main_id::EditFile);
    r.p.EditorWindow().select(edit_id::List1, 1);
    r.p.EditorWindow().type(edit_id::Text1, "changed");
    r.p.EditorWindow().click(edit_id::Enter);
  }
}

void RunCommand(Rig& r, Command c) {
  switch (c) {
    case Command::Add: r.p.MainWindow().click(main_id::ActionButton); break;
    case Command::Load: r.p.MainWindow().click(main_id::EditFile); break;
    case Command::Save: r.p.EditorWindow().click(edit_id::SaveChange); break;
    case Command::Repair: r.p.Start(); break;
  }
}

// No box of the program may keep the turn from other copies while it waits on the user.
std::function<void()> TurnGivenBack(Rig& r) {
  return [&r] { EXPECT_EQ(r.p.hostsLock.held, 0) << "the turn was held while a box was up"; };
}

void ExpectInUse(Rig& r) { r.p.messageBox.expect(test::kHostsInUse, mb::kStopOk, test::kAppTitle, mb::kOk, TurnGivenBack(r)); }

// A clean run's boxes, then its result.
void ExpectDoneBoxes(Rig& r, Command c) {
  if (c == Command::Add)
    r.p.messageBox.expect(test::kSiteAdded, mb::kOkOnly, test::kSiteAddedTitle, mb::kOk, TurnGivenBack(r));
}
void CheckDone(Rig& r, Command c) {
  switch (c) {
    case Command::Add:
      EXPECT_EQ(r.Bytes(), kAdded);
      EXPECT_EQ(r.p.MainWindow().text(main_id::IPnumberT), "");
      break;
    case Command::Load: EXPECT_EQ(r.p.directEdit.LineCount(), 2u); break;
    case Command::Save:
      EXPECT_EQ(r.Bytes(), kSaved);
      EXPECT_EQ(test::ReadBytes(r.hosts + ".ravelstone.bak"), kFile);
      break;
    case Command::Repair: EXPECT_EQ(test::ReadBytes(r.p.windowsDir + "/hosts"), kSample); break;
  }
}

// The step works on the hosts file itself, not on a save's temporary file beside it.
bool OnHosts(const test::FailingStep& step) { return step.path.ends_with("hosts"); }

// Held for good: what the command says, and that nothing changed.
void ExpectHeldBoxes(Rig& r, Command c, const test::FailingStep& step) {
  if (c == Command::Repair) return;  // the repair has no word of its own
  if (c == Command::Save && step.op == Op::Link) return;  // the backup is copied instead
  if (c == Command::Save && !OnHosts(step)) {
    r.p.messageBox.expect(test::kNotSaved, mb::kStopOk, test::kAppTitle);  // the save's own temporary file
    return;
  }
  ExpectInUse(r);
}
void CheckHeld(Rig& r, Command c, const test::FailingStep& step) {
  switch (c) {
    case Command::Add:
      EXPECT_EQ(r.Bytes(), kFile);
      EXPECT_EQ(r.p.MainWindow().text(main_id::IPnumberT), "10.0.0.2") << "the fields keep their text";
      break;
    case Command::Load: EXPECT_EQ(r.p.directEdit.LineCount(), 0u); break;
    case Command::Save:
      if (step.op == Op::Link) CheckDone(r, c);
      else EXPECT_EQ(r.Bytes(), kFile);
      break;
    case Command::Repair:
      EXPECT_FALSE(test::Exists(r.p.windowsDir + "/hosts"));
      EXPECT_EQ(test::ReadBytes(r.p.windowsDir + "/hosts.sam"), kSample);
      break;
  }
  EXPECT_TRUE(r.p.dialogs.opened.empty()) << "a held file is there: no browse";
}

constexpr Command kCommands[] = {Command::Add, Command::Load, Command::Save, Command::Repair};

TEST(HeldFile, AShortHoldOnAnyStepIsWaitedOutAndALongOneSaysTheFileIsInUse) {
  for (const Command c : kCommands) {
    SCOPED_TRACE(Name(c));
    const test::EachStep command([&](test::StepRun& run) {
      if (!run.failing()) {
        Rig dry;
        Prepare(dry, c);
        run.begin(dry.faulty);
        // Copies take turns across every step on the hosts file (and the save's files beside it),
        // but the stats that tell which file the turn is named after.
        dry.faulty.onStep = [&](const test::FaultyFiles::Step& s) {
          if (c != Command::Repair && s.op != test::FaultyFiles::Op::Stat && s.path.rfind(dry.hosts, 0) == 0) {
            EXPECT_GT(dry.p.hostsLock.held, 0) << test::ToString(s.op) << " outside the turn";
          }
        };
        ExpectDoneBoxes(dry, c);
        RunCommand(dry, c);
        EXPECT_TRUE(dry.p.messageBox.done());
        CheckDone(dry, c);
        EXPECT_TRUE(dry.p.sleeper.waits.empty()) << "nothing held, nothing waited";
        return;
      }
      const test::FailingStep& step = *run.failing();
      for (const int attempts : {1, 3, 1000}) {
        SCOPED_TRACE("on " + step.path + ", refused " + std::to_string(attempts) + " times");
        Rig r;
        Prepare(r, c);
        run.begin(r.faulty);
        r.faulty.holdTries = attempts;
        const bool waitedOut = attempts < 1000;
        if (waitedOut) ExpectDoneBoxes(r, c);
        else ExpectHeldBoxes(r, c, step);
        RunCommand(r, c);
        EXPECT_TRUE(r.p.messageBox.done());
        if (waitedOut) {
          CheckDone(r, c);
          EXPECT_EQ(r.p.sleeper.waits.size(), static_cast<std::size_t>(attempts));
        } else {
          CheckHeld(r, c, step);
          // About 2 s in all, in waits that start short and grow.
          EXPECT_GE(r.p.sleeper.total(), platform::kHoldWait);
          EXPECT_LT(r.p.sleeper.total(), platform::kHoldWait + platform::kLongestWait);
          EXPECT_EQ(r.p.sleeper.waits.front(), platform::kFirstWait);
          EXPECT_TRUE(std::is_sorted(r.p.sleeper.waits.begin(), r.p.sleeper.waits.end()));
        }
        EXPECT_EQ(r.p.hostsLock.held, 0);
      }
    });
    command.fail([](const test::FailingStep& step) { return test::FaultyFiles::Holdable(step.op); });
    EXPECT_GE(std::count_if(command.steps().begin(), command.steps().end(), test::FaultyFiles::Holdable),
              c == Command::Repair ? 1 : 2);
  }
}

TEST(HeldFile, AReplaceDeniedWhileAnotherProcessHasTheFileOpenIsTriedAgainUnlessTheFileIsReadOnly) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    test::TempDir dir;
    test::RealFiles real;
    test::FaultyFiles held(real);
    test::FakeSleeper sleeper;
    platform::RetryingFileSystem files(held, sleeper);
    const std::string from = dir.file("new"), to = dir.file("hosts");
    test::WriteBytes(from, "new");
    test::WriteBytes(to, "old");
    if (readOnly) real.setAttributes(to, platform::attr::kReadOnly);
    held.failAt = 0;
    held.holdTries = 3;
    held.holdError = FileError::AccessDenied;
    if (readOnly) {
      EXPECT_EQ(files.replace(from, to), FileError::AccessDenied);
      EXPECT_TRUE(sleeper.waits.empty()) << "a read-only file stays read-only";
      EXPECT_EQ(test::ReadBytes(to), "old");
    } else {
      EXPECT_EQ(files.replace(from, to), FileError::None);
      EXPECT_EQ(sleeper.waits.size(), 3u);
      EXPECT_EQ(test::ReadBytes(to), "new");
    }
  }
}

TEST(HostsTurn, AnotherCopysTurnIsWaitedForAndOneLeftByAKilledCopyIsTakenOver) {
  for (const Command c : {Command::Add, Command::Load, Command::Save}) {
    for (const Other other : {Other::Keeps, Other::Releases, Other::WasKilled}) {
      SCOPED_TRACE(std::string(Name(c)) + ", the other copy " +
                   (other == Other::Keeps ? "keeps it" : other == Other::Releases ? "gives it back" : "was killed"));
      Rig r;
      Prepare(r, c);
      r.p.hostsLock.other = other;
      if (other == Other::Keeps) {
        ExpectInUse(r);
        r.faulty.onStep = [&r](const test::FaultyFiles::Step& s) {
          if (s.op != test::FaultyFiles::Op::Stat) {
            EXPECT_NE(s.path.rfind(r.hosts, 0), 0u) << "touched " << s.path;
          }
        };
      } else {
        ExpectDoneBoxes(r, c);
      }
      RunCommand(r, c);
      EXPECT_TRUE(r.p.messageBox.done());
      if (other == Other::Keeps) {
        if (c == Command::Load) EXPECT_EQ(r.p.directEdit.LineCount(), 0u);
        else EXPECT_EQ(r.Bytes(), kFile);
        EXPECT_TRUE(r.p.dialogs.opened.empty());
      } else {
        CheckDone(r, c);
      }
      EXPECT_EQ(r.p.hostsLock.takenOver, other == Other::WasKilled ? 1 : 0);
      EXPECT_EQ(r.p.hostsLock.held, 0);
    }
  }
}

// The list and another program changed the same line: the question about it is asked with the
// turn given back, and Yes or No take it again to write.
TEST(HostsTurn, SaveGivesItsTurnBackWhileItAsksWhichVersionStaysAndTakesItAgainToWrite) {
  const std::string other = "127.0.0.1 localhost\r\n10.0.0.1 other\r\n";
  for (const int answer : {mb::kCancel, mb::kNo, mb::kYes}) {
    Rig r;
    Prepare(r, Command::Save);
    r.p.hostsLock.taken.clear();
    test::WriteBytes(r.hosts, other);
    r.p.messageBox.expect(test::BothChanged(2, "changed", "10.0.0.1 other"), test::kBothChangedCode,
                          test::kAppTitle, answer, TurnGivenBack(r));
    RunCommand(r, Command::Save);
    EXPECT_TRUE(r.p.messageBox.done());
    EXPECT_EQ(r.Bytes(), answer == mb::kYes ? kSaved : other);
    EXPECT_EQ(r.p.hostsLock.taken.size(), answer == mb::kCancel ? 1u : 2u);

    // Answered, and meanwhile another copy took the turn and keeps it: in use, nothing written.
    if (answer == mb::kCancel) {
      r.p.messageBox.expect(test::BothChanged(2, "changed", "10.0.0.1 other"), test::kBothChangedCode,
                            test::kAppTitle, mb::kYes, [&r] { r.p.hostsLock.other = Other::Keeps; });
      ExpectInUse(r);
      RunCommand(r, Command::Save);
      EXPECT_TRUE(r.p.messageBox.done());
      EXPECT_EQ(r.Bytes(), other);
    }
  }
}

// While the question is up the turn is free, so another copy may add a line: the answer then meets
// a file it was not given for, so Save merges the file as it is now and asks again; the line added
// meanwhile stays whatever the answer.
TEST(HostsTurn, ALineAddedWhileSaveAsksIsNeverLost) {
  const std::string other = "127.0.0.1 localhost\r\n10.0.0.1 other\r\n";
  const std::string added = other + "10.0.0.3 server3\r\n";
  for (const int second : {mb::kNo, mb::kYes}) {
    Rig r;
    Prepare(r, Command::Save);
    test::WriteBytes(r.hosts, other);
    const std::string asked = test::BothChanged(2, "changed", "10.0.0.1 other");
    r.p.messageBox.expect(asked, test::kBothChangedCode, test::kAppTitle, mb::kYes,
                          [&] { test::WriteBytes(r.hosts, added); });
    // The second question says the added line stays either way.
    r.p.messageBox.expect(test::BothChanged(2, "changed", "10.0.0.1 other", "line"), test::kBothChangedCode,
                          test::kAppTitle, second, TurnGivenBack(r));
    RunCommand(r, Command::Save);
    EXPECT_TRUE(r.p.messageBox.done());
    EXPECT_EQ(r.Bytes(), second == mb::kYes ? kSaved + "10.0.0.3 server3\r\n" : added);
    EXPECT_EQ(r.p.hostsLock.held, 0);
  }
}

// Refresh drops the changes. When another copy keeps the turn, the list is empty, so a later save
// must not write the lines listed before, changes and all.
TEST(HostsTurn, ARefreshRefusedTheTurnLeavesNothingForSaveToWrite) {
  Rig r;
  Prepare(r, Command::Save);  // the editor open, line 1 changed but not saved
  r.p.hostsLock.other = Other::Keeps;
  ExpectInUse(r);
  r.p.EditorWindow().click(edit_id::Command1);
  EXPECT_TRUE(r.p.messageBox.done());
  EXPECT_EQ(r.p.directEdit.LineCount(), 0u);

  r.p.hostsLock.other = Other::None;
  r.p.messageBox.expect(test::kNotRead, mb::kStopOk, test::kAppTitle);
  r.p.EditorWindow().click(edit_id::SaveChange);
  EXPECT_TRUE(r.p.messageBox.done());
  EXPECT_EQ(r.Bytes(), kFile);
}

TEST(HostsTurn, TheNameIsTheSameForTheSamePathAndFitsTheSessionsNamespace) {
  const std::string a = platform::HostsLockName("c:\\windows\\system32\\drivers\\etc\\hosts");
  EXPECT_EQ(a, platform::HostsLockName("c:\\windows\\system32\\drivers\\etc\\hosts"));
  EXPECT_NE(a, platform::HostsLockName("c:\\windows\\hosts"));
  EXPECT_EQ(a.rfind("Local\\", 0), 0u);
  EXPECT_EQ(a.find('\\', 6), std::string::npos) << "no other backslash in a kernel object's name";
  EXPECT_EQ(a.size(), platform::HostsLockName(std::string(5000, 'x')).size()) << "any path, one length";
}

}  // namespace
}  // namespace rs
