// Save to file: the bytes it writes, the failures it refuses to turn into a lost hosts file, and
// what it says when it cannot save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "support/EachStep.h"
#include "support/Lines.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::direct_edit_ids;
namespace main_id = app::ravelstone_ids;
namespace attr = platform::attr;
using platform::mb::kExclamationYesNoDefaultNo;
using platform::mb::kNo;
using platform::mb::kOkOnly;
using platform::mb::kStopOk;
using platform::mb::kYes;
using Op = test::FaultyFiles::Op;
using Names = std::vector<std::string>;
using Items = std::vector<std::string>;

// The program on the real file system, or on one that fails the steps a test picks.
struct Editor : test::ProgramOnFaultyFiles {
  test::FakeWindow& Open(const std::string& bytes, std::uint32_t marks = 0) {
    test::WriteBytes(hosts, bytes);
    if (marks) real.setAttributes(hosts, marks);
    return p.OpenEditor(hosts);
  }
  void Save() { p.EditorWindow().click(id::SaveChange); }
};

const Names kJustHosts{"WINDOWS", "hosts"};
const Names kHostsAndBackup{"WINDOWS", "hosts", "hosts.ravelstone.bak"};

TEST(SaveToFile, LoadThenSaveGivesBackTheSameBytes) {
  const std::string big(5000, 'w');
  const struct {
    const char* name;
    std::string bytes;
    std::string added;  // the line end an unterminated last line gets
  } cases[] = {
      {"CR LF", "127.0.0.1 localhost\r\n::1 localhost\r\n", ""},
      {"LF", "127.0.0.1 localhost\n::1 localhost\n", ""},
      {"CR", "a\rb\r", ""},
      {"mixed", "a\r\nb\nc\r\r\n\n", ""},
      {"blank lines", "\r\n\r\na\r\n\r\n", ""},
      {"empty", "", ""},
      {"comments, commas, quotes, spaces", "  # old, 10.0.0.5 intranet\r\n\"q, r\",x \t \r\n", ""},
      {"NUL, high bytes, a long line", std::string("a\0b\r\n\xe9\xff\x81\r\n", 10) + big + "\r\n", ""},
      {"unterminated CR LF", "a\r\nb", "\r\n"},
      {"unterminated LF", "a\nb", "\n"},
      {"unterminated CR", "a\rb", "\r"},
      {"unterminated mixed", "a\r\nb\nc", "\r\n"},
      {"one unterminated line", "only", "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.Open(c.bytes);
    e.Save();
    EXPECT_EQ(test::ReadBytes(e.hosts), c.bytes + c.added);
    e.Save();
    EXPECT_EQ(test::ReadBytes(e.hosts), c.bytes + c.added) << "a second save writes the same";
    EXPECT_EQ(e.Folder(), kHostsAndBackup);
    EXPECT_EQ(test::ReadBytes(e.backup), c.bytes + c.added) << "what the second save replaced";
    EXPECT_TRUE(e.p.messageBox.shown.empty());
  }
}

TEST(SaveToFile, WritesTheListInOrderWithEachLinesOwnEnd) {
  Editor e;
  auto& w = e.Open("a\r\nb\nc\r\nd");
  w.select(id::List1, 1);
  w.type(id::Text1, " B, typed ");
  w.click(id::Enter);
  w.select(id::List1, 2);
  w.click(id::Delete);
  w.type(id::Text1, "kept in the field");
  e.Save();
  EXPECT_EQ(test::ReadBytes(e.hosts), "a\r\n B, typed \nd\r\n");
  // The window goes on as it was.
  EXPECT_EQ(w.items(id::List1), (std::vector<std::string>{"a", " B, typed ", "d"}));
  EXPECT_EQ(e.p.directEdit.LineCount(), 3u);
  EXPECT_EQ(e.p.directEdit.SelectedIndex, 2u);
  EXPECT_EQ(w.text(id::Text1), "kept in the field");
  EXPECT_TRUE(e.p.EditorWindow().visible());
  EXPECT_TRUE(e.p.messageBox.shown.empty());

  // An empty list empties the file.
  for (int i = 0; i < 3; ++i) {
    w.select(id::List1, 0);
    w.click(id::Delete);
  }
  e.Save();
  EXPECT_EQ(test::ReadBytes(e.hosts), "");
}

TEST(SaveToFile, KeepsTheHiddenAndSystemMarks) {
  Editor e;
  auto& w = e.Open("a\r\n", attr::kHidden | attr::kSystem);
  w.type(id::Text1, "changed");
  w.click(id::Enter);
  e.Save();
  EXPECT_EQ(test::ReadBytes(e.hosts), "changed\r\n");
  const auto marks = e.real.attributes(e.hosts);
  ASSERT_TRUE(marks);
  EXPECT_EQ(*marks & (attr::kHidden | attr::kSystem | attr::kReadOnly), attr::kHidden | attr::kSystem);
  EXPECT_EQ(e.Folder(), kHostsAndBackup);
  EXPECT_EQ(test::ReadBytes(e.backup), "a\r\n");
}

// Saves cut off earlier left their temporary files; the next save removes those it can, and
// nothing else in the folder.
TEST(SaveToFile, RemovesTheTemporaryFilesOfEarlierCutOffSavesAndNothingElse) {
  const auto temp = [](int n) { return "hosts.ravelstone-" + std::to_string(n) + ".tmp"; };
  Names all100;
  for (int n = 1; n <= 100; ++n) all100.push_back(temp(n));
  const Names others{"hosts.bak",
                     "hosts.ravelstone-x.tmp",
                     "hosts.ravelstone-0.tmp",
                     "hosts.ravelstone-101.tmp",
                     "other.ravelstone-1.tmp",
                     "hosts.ravelstone-1.tmp.bak"};
  const struct {
    const char* name;
    Names leftovers;
    Names held;  // still being written by another copy of the program
  } cases[] = {
      {"1 to 3 and 57, one held", {temp(1), temp(2), temp(3), temp(57)}, {temp(4)}},
      {"the first one held", {temp(2), temp(3)}, {temp(1)}},
      {"every name taken", all100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    auto& w = e.Open("a\r\n");
    for (const auto& name : c.leftovers) test::WriteBytes(e.p.dir.file(name), "half a list");
    for (const auto& name : c.held) {
      test::WriteBytes(e.p.dir.file(name), "being written");
      e.real.lock(e.p.dir.file(name));
    }
    for (const auto& name : others) test::WriteBytes(e.p.dir.file(name), name);
    w.type(id::Text1, "changed");
    w.click(id::Enter);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    EXPECT_EQ(test::ReadBytes(e.hosts), "changed\r\n");
    for (const auto& name : c.held) e.real.unlock(e.p.dir.file(name));
    Names expected = kHostsAndBackup;
    expected.insert(expected.end(), others.begin(), others.end());
    expected.insert(expected.end(), c.held.begin(), c.held.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(e.Folder(), expected);
    for (const auto& name : others) EXPECT_EQ(test::ReadBytes(e.p.dir.file(name)), name);
    for (const auto& name : c.held) EXPECT_EQ(test::ReadBytes(e.p.dir.file(name)), "being written");
  }
}

// Fails each step of a save in turn: the hosts file keeps its bytes and marks, no temporary file
// stays, the message says so, and the next save goes through.
TEST(SaveToFile, AFailureAtAnyStepLeavesTheOldBytes) {
  const std::string line = "10.0.0.1 server.example\r\n";
  std::string big;
  while (big.size() < 200 * 1024) big += line;  // several writes' worth
  const struct {
    const char* name;
    std::string bytes;
    std::uint32_t marks;
  } cases[] = {
      {"small", "a\r\nb\r\n", 0},
      {"hidden and system", "a\r\nb\r\n", attr::kHidden | attr::kSystem},
      {"several writes", big, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A line in the middle, so that a big file is written before and after it.
    const auto edit = [](Editor& e, test::FakeWindow& w) {
      w.select(id::List1, e.p.directEdit.LineCount() / 2);
      w.type(id::Text1, "changed");
      w.click(id::Enter);
    };
    std::string saved;
    // Filled in from the steps before any of them fails.
    std::size_t checkSteps = 0, sweep = 0, created = 0, backupAt = 0, replaceAt = 0;
    const test::EachStep save([&](test::StepRun& run) {
      if (!run.failing()) {
        Editor dry;
        edit(dry, dry.Open(c.bytes, c.marks));
        run.begin(dry.faulty);
        dry.Save();
        saved = test::ReadBytes(dry.hosts);
        ASSERT_NE(saved, c.bytes);
        return;
      }
      const std::size_t k = run.failing()->index;
      Editor e;
      edit(e, e.Open(c.bytes, c.marks));
      run.begin(e.faulty);
      // Stats only spare reads and tell which turn to take: one that fails costs a read at most. A
      // backup that cannot be made does not stop the save, and security that cannot be read is
      // taken as alike.
      const bool harmless = k < checkSteps || run.failing()->op == Op::Stat || (k >= sweep && k < created) ||
                            (k >= backupAt && k < replaceAt) || k > replaceAt || run.failing()->op == Op::Security;
      if (!harmless) e.p.messageBox.expect(test::kNotSaved, kStopOk, test::kAppTitle);
      e.Save();
      EXPECT_TRUE(e.p.messageBox.done());
      EXPECT_EQ(test::ReadBytes(e.hosts), harmless ? saved : c.bytes);
      // Made just before the replace: a failure before it leaves none, a failed replace leaves it
      // beside the old file.
      if (harmless || k >= backupAt) {
        EXPECT_EQ(e.Folder(), kHostsAndBackup);
        EXPECT_EQ(test::ReadBytes(e.backup), c.bytes);
      } else {
        EXPECT_EQ(e.Folder(), kJustHosts);
      }
      EXPECT_EQ(*e.real.attributes(e.hosts) & (attr::kHidden | attr::kSystem), c.marks);

      e.faulty.failAt = -1;
      e.Save();
      EXPECT_EQ(test::ReadBytes(e.hosts), saved);
      EXPECT_EQ(e.Folder(), kHostsAndBackup);
      EXPECT_EQ(test::ReadBytes(e.backup), harmless ? saved : c.bytes);
    });
    const auto& steps = save.steps();
    // The save begins with stats: two to take the turn named after the file, and those that tell it
    // is a file on disk and is as listed, which spares reading it; the writing opens it, and a stat
    // of the new file before the replace notes the file as saved.
    ASSERT_FALSE(steps.empty());
    checkSteps = static_cast<std::size_t>(std::find(steps.begin(), steps.end(), Op::OpenRead) - steps.begin());
    ASSERT_GE(checkSteps, 1u);
    EXPECT_EQ(std::count(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(checkSteps), Op::Stat),
              static_cast<std::ptrdiff_t>(checkSteps));
    // After the replace, only a look at the backup for what reached the old file late.
    const auto replaced = std::find(steps.begin(), steps.end(), Op::Replace);
    ASSERT_NE(replaced, steps.end());
    EXPECT_EQ(std::vector<Op>(replaced + 1, steps.end()), (std::vector<Op>{Op::Stat}));
    for (const Op op : {Op::FinalPath, Op::CreateNew, Op::Write, Op::Flush, Op::Replace})
      EXPECT_NE(std::find(steps.begin(), steps.end(), op), steps.end()) << test::ToString(op);
    if (c.marks) {
      EXPECT_NE(std::find(steps.begin(), steps.end(), Op::SetAttributes), steps.end());
    }
    if (c.bytes.size() > 100'000) {
      EXPECT_GE(std::count(steps.begin(), steps.end(), Op::Write), 3);
    }
    // Just before the temporary file is made, the save looks for the hundred names that earlier
    // saves may have left; a look that fails only leaves such a file where it is.
    created = static_cast<std::size_t>(std::find(steps.begin(), steps.end(), Op::CreateNew) - steps.begin());
    ASSERT_GE(created, 100u);
    sweep = created - 100;
    EXPECT_EQ(std::count(steps.begin() + static_cast<std::ptrdiff_t>(sweep),
                         steps.begin() + static_cast<std::ptrdiff_t>(created), Op::Stat),
              100);
    // The backup comes last before the replace (a look for an older one, then the link), and then a
    // last look that the file is still as it was listed.
    replaceAt = static_cast<std::size_t>(std::find(steps.begin(), steps.end(), Op::Replace) - steps.begin());
    ASSERT_GE(replaceAt, 3u);
    backupAt = replaceAt - 3;
    EXPECT_EQ(steps[backupAt], Op::Stat);
    EXPECT_EQ(steps[backupAt + 1], Op::Link);
    EXPECT_EQ(steps[backupAt + 2], Op::Stat);
    save.fail();
  }
}

TEST(SaveToFile, AFileThatCannotBeWrittenKeepsItsContentAndSaysSo) {
  enum class Way { ReadOnly, Held, Folder, NoNewFileInFolder };
  for (const Way way : {Way::ReadOnly, Way::Held, Way::Folder, Way::NoNewFileInFolder}) {
    SCOPED_TRACE(static_cast<int>(way));
    Editor e;
    auto& w = e.Open("a\r\nb\r\n");
    w.type(id::Text1, "changed");
    w.click(id::Enter);
    Names folder = kJustHosts;
    switch (way) {
      case Way::ReadOnly: e.real.setAttributes(e.hosts, attr::kReadOnly); break;
      case Way::Held: e.real.lock(e.hosts); break;
      case Way::Folder:
        std::remove(e.hosts.c_str());
        test::MakeDir(e.hosts);
        break;
      case Way::NoNewFileInFolder:
        e.faulty.failEvery = Op::CreateNew;
        e.faulty.openError = platform::FileError::AccessDenied;
        break;
    }
    // A folder in its place is no file to save to, and Save says so at once, before any question.
    // A file held past the wait is in use, and says so.
    if (way == Way::Folder) {
      e.p.messageBox.expect(test::NotAFile(e.hosts), kStopOk, test::kAppTitle);
    } else {
      e.p.messageBox.expect(way == Way::Held ? test::kHostsInUse : test::kSaveCannotWrite, kStopOk, test::kAppTitle);
    }
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    EXPECT_TRUE(e.p.dialogs.opened.empty()) << "no browse for a file that is there";
    EXPECT_EQ(e.Folder(), folder);
    e.real.unlock(e.hosts);
    if (way != Way::Folder) {
      EXPECT_EQ(test::ReadBytes(e.hosts), "a\r\nb\r\n");
    }
  }
}

// A hosts path that is a link to nothing, its target removed since it was listed: Save writes
// nothing and never puts a plain file in the link's place (the system reads through the link's
// name); it asks for the file as Add does on the same path.
TEST(SaveToFile, ALinkToNothingIsNeverReplacedAndCallsFileNotFoundAsAddDoes) {
  Editor e;
  const std::string target = e.p.dir.file("target");
  test::WriteBytes(target, "10.0.0.1 a.test\r\n");
  test::MakeLink(target, e.hosts);
  auto& w = e.p.OpenEditor(e.hosts);
  ASSERT_EQ(w.items(id::List1), Items{"10.0.0.1 a.test"});
  w.select(id::List1, 0);
  w.type(id::Text1, "10.0.0.2 a.test");
  w.click(id::Enter);
  ASSERT_EQ(std::remove(target.c_str()), 0);
  for (int save = 0; save < 2; ++save) {
    e.p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
    e.p.dialogs.cancel();
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    EXPECT_TRUE(test::IsLink(e.hosts)) << "the link is kept";
    EXPECT_FALSE(test::Exists(target)) << "nothing made where it leads";
    for (const auto& name : e.Folder()) EXPECT_EQ(name.find("ravelstone"), std::string::npos) << name;
  }
  EXPECT_EQ(w.items(id::List1), Items{"10.0.0.2 a.test"}) << "the list keeps its change";

  w.click(id::Exit);
  auto& main = e.p.MainWindow();
  main.type(main_id::SiteAddressT, "b.test");
  main.type(main_id::IPnumberT, "10.0.0.3");
  e.p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
  e.p.dialogs.cancel();
  main.click(main_id::ActionButton);
  EXPECT_TRUE(e.p.messageBox.done());
  EXPECT_TRUE(test::IsLink(e.hosts));
  EXPECT_FALSE(test::Exists(target));
  test::RemoveLink(e.hosts);
}

TEST(SaveToFile, AMissingFolderCallsFileNotFoundAndWritesNothing) {
  Editor e;
  const std::string path = e.p.dir.file("nofolder") + "/hosts";
  e.p.OpenEditor(path);
  e.p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
  e.p.dialogs.choose("D:\\hosts");
  e.Save();
  EXPECT_TRUE(e.p.messageBox.done());
  EXPECT_EQ(e.Folder(), (Names{"WINDOWS"}));
  EXPECT_EQ(e.p.directEdit.FilePath(), "D:\\hosts") << "one path for both windows: the one chosen last";

  // An empty path is no folder either.
  Editor empty;
  for (int load = 0; load < 2; ++load) {  // the start, and the reload behind the editor
    empty.p.messageBox.expect(test::kStartupText, kOkOnly, test::kAppTitle);
    empty.p.dialogs.choose("");
  }
  empty.p.OpenEditor("");
  EXPECT_EQ(empty.p.directEdit.FilePath(), "");
  empty.p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
  empty.p.dialogs.cancel();
  empty.Save();
  EXPECT_TRUE(empty.p.messageBox.done());
  EXPECT_EQ(empty.Folder(), (Names{"WINDOWS"}));
}

TEST(SaveToFile, AListThatIsNotTheFilesNeverReplacesIt) {
  // The file was missing at the load: saving creates it, from the empty list.
  {
    Editor e;
    e.p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
    e.p.dialogs.cancel();
    e.p.OpenEditor(e.hosts);
    e.Save();
    EXPECT_EQ(test::ReadBytes(e.hosts), "");
  }
  // ... but when it has come since, it is not replaced by a list that never held its lines.
  {
    Editor e;
    e.p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
    e.p.dialogs.cancel();
    e.p.OpenEditor(e.hosts);
    test::WriteBytes(e.hosts, "arrived\r\n");
    e.p.messageBox.expect(test::kNotRead, kStopOk, test::kAppTitle);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    EXPECT_EQ(test::ReadBytes(e.hosts), "arrived\r\n");
  }
  // A file held by another program at the load lists nothing; once free, Save still keeps it.
  {
    Editor e;
    test::WriteBytes(e.hosts, "held\r\n");
    e.real.lock(e.hosts);
    e.p.messageBox.expect(test::kHostsInUse, kStopOk, test::kAppTitle);
    e.p.OpenEditor(e.hosts);
    e.real.unlock(e.hosts);
    e.p.messageBox.expect(test::kNotRead, kStopOk, test::kAppTitle);
    e.Save();
    EXPECT_EQ(test::ReadBytes(e.hosts), "held\r\n");
    EXPECT_TRUE(e.p.messageBox.done());
  }
}

TEST(SaveToFile, AReadFailingMidFileShowsNoPartOfItAndSaveRefuses) {
  std::string big;
  for (int i = 0; big.size() < 300 * 1024; ++i) big += "10.1.0." + std::to_string(i % 250) + " host\r\n";
  Editor e;
  auto& w = e.Open(big);
  ASSERT_GT(e.p.directEdit.LineCount(), 0u);
  e.faulty.log.clear();
  w.click(id::Command1);
  std::vector<std::size_t> reads;
  for (std::size_t i = 0; i < e.faulty.log.size(); ++i)
    if (e.faulty.log[i] == Op::Read) reads.push_back(i);
  ASSERT_GE(reads.size(), 3u) << "the file takes several reads";

  e.faulty.log.clear();
  e.faulty.failAt = static_cast<int>(reads[1]);
  w.click(id::Command1);
  EXPECT_TRUE(w.items(id::List1).empty());
  EXPECT_EQ(e.p.directEdit.LineCount(), 0u);
  EXPECT_TRUE(e.p.messageBox.shown.empty());

  e.faulty.failAt = -1;
  e.p.messageBox.expect(test::kNotRead, kStopOk, test::kAppTitle);
  e.Save();
  EXPECT_TRUE(e.p.messageBox.done());
  EXPECT_EQ(test::ReadBytes(e.hosts), big);

  w.click(id::Command1);  // read whole again, Save may go ahead
  e.Save();
  EXPECT_EQ(test::ReadBytes(e.hosts), big);
  EXPECT_EQ(e.Folder(), kHostsAndBackup);
}

TEST(SaveToFile, AMillionLinesLoadEditAndSave) {
  constexpr std::size_t kLines = 1'000'000;
  std::string bytes;
  bytes.reserve(kLines * 32);
  std::vector<std::size_t> starts;
  starts.reserve(kLines + 1);
  char line[64];
  for (std::size_t i = 0; i < kLines; ++i) {
    starts.push_back(bytes.size());
    const int n = std::snprintf(line, sizeof line, "0.0.0.0 ad%zu.example.com\n", i);
    bytes.append(line, static_cast<std::size_t>(n));
  }
  starts.push_back(bytes.size());

  Editor e;
  auto& w = e.Open(bytes);
  ASSERT_EQ(e.p.directEdit.LineCount(), kLines);
  w.select(id::List1, kLines - 1);
  EXPECT_EQ(e.p.directEdit.SelectedIndex, kLines - 1);
  EXPECT_EQ(w.text(id::Text1), "0.0.0.0 ad999999.example.com");
  w.type(id::Text1, "# last");
  w.click(id::Enter);
  w.select(id::List1, 40000);  // beyond any 16-bit index
  w.click(id::Delete);
  e.Save();

  std::string expected = bytes.substr(0, starts[40000]) + bytes.substr(starts[40001], starts[kLines - 1] - starts[40001]) +
                         "# last\n";
  EXPECT_EQ(e.p.directEdit.LineCount(), kLines - 1);
  const std::string saved = test::ReadBytes(e.hosts);
  EXPECT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(saved == expected);
}

// Another program changed the file since it was listed: Save keeps both sides' changes, and asks
// only where both changed the same lines. The list then shows the file as saved.
TEST(SaveToFile, AFileChangedSinceItWasListedKeepsBothSidesChanges) {
  // Line 2 ends in LF alone; the list changes it, and each line keeps its own end.
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\n10.0.0.3 three\r\n10.0.0.5 five\r\n";
  const struct {
    const char* name;
    std::string now;  // what another program leaves in the file
    std::string saved;
  } cases[] = {
      {"a line appended", file + "10.0.0.9 other\r\n",
       "127.0.0.1 localhost\r\n10.0.0.1 edited\n10.0.0.3 three\r\n10.0.0.5 five\r\n10.0.0.9 other\r\n"},
      {"another line changed", "127.0.0.1 localhost\r\n10.0.0.1 server1\n10.0.0.3 three\r\n10.0.0.5 FIVE\n",
       "127.0.0.1 localhost\r\n10.0.0.1 edited\n10.0.0.3 three\r\n10.0.0.5 FIVE\n"},
      {"a line removed", "127.0.0.1 localhost\r\n10.0.0.1 server1\n10.0.0.3 three\r\n",
       "127.0.0.1 localhost\r\n10.0.0.1 edited\n10.0.0.3 three\r\n"},
      {"a line put in, with its own end",
       "127.0.0.1 localhost\r\n10.0.0.1 server1\n10.0.0.3 three\r\n# note\n10.0.0.5 five\r\n",
       "127.0.0.1 localhost\r\n10.0.0.1 edited\n10.0.0.3 three\r\n# note\n10.0.0.5 five\r\n"},
      {"the same change", "127.0.0.1 localhost\r\n10.0.0.1 edited\n10.0.0.3 three\r\n10.0.0.5 five\r\n",
       "127.0.0.1 localhost\r\n10.0.0.1 edited\n10.0.0.3 three\r\n10.0.0.5 five\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    auto& w = e.Open(file);
    w.select(id::List1, 1);
    w.type(id::Text1, "10.0.0.1 edited");
    w.click(id::Enter);
    test::WriteBytes(e.hosts, c.now);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty()) << "nothing to ask";
    EXPECT_EQ(test::ReadBytes(e.hosts), c.saved);
    EXPECT_EQ(test::ReadBytes(e.backup), c.now) << "the backup is the file the save replaced";
    EXPECT_EQ(w.items(id::List1), test::SplitLines(c.saved)) << "the list shows the file as saved";
    EXPECT_EQ(e.p.directEdit.SelectedIndex, 1u);
    EXPECT_EQ(w.listSelection(id::List1), 1u);
    EXPECT_EQ(w.text(id::Text1), "10.0.0.1 edited");
    EXPECT_FALSE(e.p.document.Lines().CanUndo()) << "Undo starts afresh from the merged file";
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty()) << "and the next save compares with it";
    EXPECT_EQ(test::ReadBytes(e.hosts), c.saved);
  }
}

TEST(SaveToFile, WhereBothChangedTheSameLineTheAnswerSaysWhichVersionStays) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n10.0.0.3 three\r\n";
  const std::string now = "127.0.0.1 localhost\r\n10.0.0.1 theirs\r\n10.0.0.3 three\r\n10.0.0.9 appended\r\n";
  const struct {
    int answer;
    std::string saved;
  } cases[] = {
      {kYes, "127.0.0.1 localhost\r\n10.0.0.1 ours\r\n10.0.0.3 three\r\n10.0.0.9 appended\r\n"},
      {kNo, now},
      {platform::mb::kCancel, now},  // nothing written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Editor e;
    auto& w = e.Open(file);
    w.select(id::List1, 1);
    w.type(id::Text1, "10.0.0.1 ours");
    w.click(id::Enter);
    test::WriteBytes(e.hosts, now);
    e.p.messageBox.expect(test::BothChanged(2, "10.0.0.1 ours", "10.0.0.1 theirs"), test::kBothChangedCode,
                          test::kAppTitle, c.answer);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    EXPECT_EQ(test::ReadBytes(e.hosts), c.saved);
    if (c.answer == platform::mb::kCancel) {
      EXPECT_EQ(e.Folder(), kJustHosts);
      EXPECT_EQ(w.items(id::List1), (Items{"127.0.0.1 localhost", "10.0.0.1 ours", "10.0.0.3 three"}))
          << "the list as it was";
    } else {
      EXPECT_EQ(w.items(id::List1), test::SplitLines(c.saved));
    }
  }
}

// Another program writes after the save's last read of the file and before its replace: the last
// look right before the replace sees it, and the save merges again, so none of its lines is lost.
// The same for a plain save, whose file was as listed until then.
TEST(SaveToFile, AChangeRightBeforeTheReplaceIsMergedAgain) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n10.0.0.3 three\r\n";
  for (const bool merging : {false, true}) {
    SCOPED_TRACE(merging ? "a merged save" : "a plain save");
    Editor e;
    auto& w = e.Open(file);
    w.select(id::List1, 1);
    w.type(id::Text1, "10.0.0.1 edited");
    w.click(id::Enter);
    std::string now = file;
    if (merging) {
      now += "10.0.0.8 before\r\n";
      test::WriteBytes(e.hosts, now);
    }
    int during = 0;
    e.faulty.onStep = [&](const test::FaultyFiles::Step& step) {
      // The backup is the last step before the last look.
      if (step.op != Op::Link || during == 1) return;
      now += "10.0.0." + std::to_string(10 + during++) + " during\r\n";
      test::WriteBytes(e.hosts, now);
    };
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    std::string expected = "127.0.0.1 localhost\r\n10.0.0.1 edited\r\n10.0.0.3 three\r\n";
    if (merging) expected += "10.0.0.8 before\r\n";
    expected += "10.0.0.10 during\r\n";
    EXPECT_EQ(e.Bytes(), expected);
    EXPECT_EQ(w.items(id::List1), test::SplitLines(expected));
  }
}

// Another program appends after the last look, at the last moment before the new bytes go in: a
// plain, a merged and an in-place save. The replace finds the late line through the backup, the
// old file's second name, and ends the new file with it; in place, the file is open before the
// last look, which sees it. Either way it is in the file once, and stays once through the next save.
TEST(SaveToFile, WhatReachesTheOldFileRightBeforeTheReplaceEndsTheNewOne) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
  for (const bool merging : {false, true}) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(std::string(merging ? "a merged save" : "a plain save") + (inPlace ? ", in place" : ""));
      Editor e;
      if (inPlace) e.real.mountPoints.insert(e.hosts);
      auto& w = e.Open(file);
      w.select(id::List1, 1);
      w.type(id::Text1, "10.0.0.1 edited");
      w.click(id::Enter);
      std::string now = file;
      if (merging) test::WriteBytes(e.hosts, now += "10.0.0.8 before\r\n");
      int late = 0;
      e.faulty.onStep = [&](const test::FaultyFiles::Step& step) {
        if (step.op != (inPlace ? Op::OpenWrite : Op::Replace) || step.path != e.hosts || late++) return;
        std::FILE* f = std::fopen(e.hosts.c_str(), "ab");
        ASSERT_TRUE(f);
        std::fputs("10.0.0.9 late\r\n", f);
        std::fclose(f);
      };
      e.Save();
      EXPECT_EQ(late, inPlace ? 2 : 1);
      EXPECT_TRUE(e.p.messageBox.shown.empty());
      const std::string saved = std::string("127.0.0.1 localhost\r\n10.0.0.1 edited\r\n") +
                                (merging ? "10.0.0.8 before\r\n" : "") + "10.0.0.9 late\r\n";
      EXPECT_EQ(e.Bytes(), saved);
      // The list takes the late line at its next look, and the next save keeps it once.
      e.faulty.onStep = nullptr;
      w.tick();
      w.select(id::List1, 0);
      w.type(id::Text1, "127.0.0.1 localhost2");
      w.click(id::Enter);
      e.Save();
      EXPECT_TRUE(e.p.messageBox.shown.empty());
      EXPECT_EQ(e.Bytes(), "127.0.0.1 localhost2" + saved.substr(saved.find("\r\n")));
    }
  }
}

// Another program appends a line at every look the save takes at the file, so each last look finds
// it longer: the save merges, sees the file only grew, and ends with every appended line once, in a
// new file and in place. A file rewritten, not grown, at every look is never replaced.
TEST(SaveToFile, AFileThatGrowsAtEveryLookIsSavedWithEveryLineOnce) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n";
  for (const bool inPlace : {false, true}) {
    for (const bool rewrite : {false, true}) {
      SCOPED_TRACE(std::string(inPlace ? "in place" : "a new file") + (rewrite ? ", rewritten" : ", appended"));
      Editor e;
      if (inPlace) e.real.mountPoints.insert(e.hosts);
      auto& w = e.Open(file);
      w.select(id::List1, 1);
      w.type(id::Text1, "10.0.0.1 edited");
      w.click(id::Enter);
      std::vector<std::string> appended;
      e.faulty.onStep = [&](const test::FaultyFiles::Step& step) {
        if (step.op != Op::Stat || step.path != e.hosts || appended.size() == 200) return;
        const std::string line =
            "10.0.0." + std::to_string(appended.size() + 2) + " late" + std::to_string(appended.size());
        // Held by the save (under Windows, while it writes in place): tried again at the next look.
        std::FILE* f = std::fopen(e.hosts.c_str(), rewrite ? "wb" : "ab");
        if (!f) return;
        std::fputs(((rewrite ? file : std::string()) + line + "\r\n").c_str(), f);
        if (std::fclose(f) == 0) appended.push_back(line);
      };
      // Rewritten at every look, it cannot be merged in time: the question whether to replace it, No.
      if (rewrite) e.p.messageBox.expect(test::kChangedOutside, kExclamationYesNoDefaultNo, test::kAppTitle, kNo);
      e.Save();
      e.faulty.onStep = nullptr;
      if (rewrite) {
        EXPECT_TRUE(e.p.messageBox.done());
        EXPECT_EQ(e.Bytes().find("edited"), std::string::npos);
        continue;
      }
      EXPECT_TRUE(e.p.messageBox.shown.empty());
      std::string saved = "127.0.0.1 localhost\r\n10.0.0.1 edited\r\n";
      for (const std::string& line : appended) saved += line + "\r\n";
      EXPECT_GE(appended.size(), 2u);
      EXPECT_EQ(e.Bytes(), saved);
    }
  }
}

// A file that another program rewrote in UTF-16, or with NULs the listed file did not hold, is not
// merged: the UTF-16 box, and the file as it is.
TEST(SaveToFile, AFileThatBecameUtf16OrGotNulsIsNotMerged) {
  const std::string file = "1 a\r\n2 b\r\n3 c\r\n";
  const std::string utf16("\xff\xfe" "1\0 \0a\0\r\0\n\0", 12);
  for (const std::string& now : {utf16, std::string("1 a\r\n2 b\0\r\n3 c\r\n", 15)}) {
    Editor e;
    auto& w = e.Open(file);
    w.select(id::List1, 2);
    w.type(id::Text1, "3 C");
    w.click(id::Enter);
    test::WriteBytes(e.hosts, now);
    e.p.messageBox.expect(test::kUnicodeHosts, kStopOk, test::kAppTitle);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    EXPECT_EQ(test::ReadBytes(e.hosts), now);
    EXPECT_EQ(e.Folder(), kJustHosts);
  }
}

// The box names what each answer writes and stays a size that fits the screen: each side's text
// cut to about 100 characters, the first three places both changed and how many more, and the lines
// added at the end that either answer keeps.
TEST(SaveToFile, TheConflictBoxIsBoundedAndSaysWhatEitherAnswerKeeps) {
  const std::string longLine(3000, 'x'), longTheirs(3000, 'y');
  {
    Editor e;
    auto& w = e.Open("1 a\r\n" + longLine + "\r\n");
    w.select(id::List1, 1);
    w.type(id::Text1, "1 " + longLine);
    w.click(id::Enter);
    test::WriteBytes(e.hosts, "1 a\r\n" + longTheirs + "\r\n");
    e.p.messageBox.expect(test::BothChanged(2, "1 " + std::string(98, 'x') + "...", std::string(100, 'y') + "..."),
                          test::kBothChangedCode, test::kAppTitle, platform::mb::kCancel);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
  }
  {
    // Five lines changed on both sides, every other line apart.
    std::string file, now;
    for (int i = 1; i <= 10; ++i) {
      file += std::to_string(i) + " l\r\n";
      now += std::to_string(i) + (i % 2 ? " file" : " l") + "\r\n";
    }
    Editor e;
    auto& w = e.Open(file);
    for (const std::size_t at : {0u, 2u, 4u, 6u, 8u}) {
      w.select(id::List1, at);
      w.type(id::Text1, std::to_string(at + 1) + " list");
      w.click(id::Enter);
    }
    test::WriteBytes(e.hosts, now);
    const std::string three = test::BothChanged(1, "1 list", "1 file");
    const std::string head = three.substr(0, three.find("\r\n\r\nYes"));
    e.p.messageBox.expect(head +
                              "\r\n\r\nAnd line 3:\r\nIn the list: 3 list\r\nIn the file: 3 file"
                              "\r\n\r\nAnd line 5:\r\nIn the list: 5 list\r\nIn the file: 5 file"
                              "\r\n\r\nAnd 2 more places that both changed." +
                              three.substr(three.find("\r\n\r\nYes")),
                          test::kBothChangedCode, test::kAppTitle, platform::mb::kCancel);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
  }
  {
    // Another program rewrote the whole file with more lines: the box says those past the list's
    // stay whatever the answer.
    Editor e;
    auto& w = e.Open("1 a\r\n2 b\r\n3 c\r\n");
    w.select(id::List1, 1);
    w.type(id::Text1, "2 B");
    w.click(id::Enter);
    test::WriteBytes(e.hosts, "7 x\r\n8 y\r\n9 z\r\n10 w\r\n11 v\r\n");
    e.p.messageBox.expect(test::BothChanged(1, "1 a", "7 x", "2 lines"), test::kBothChangedCode, test::kAppTitle,
                          kYes);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    EXPECT_EQ(test::ReadBytes(e.hosts), "1 a\r\n2 B\r\n3 c\r\n10 w\r\n11 v\r\n");
  }
}

// Each step of a save that merges failing in turn: the file keeps the other program's bytes or holds
// exactly the merged ones, and nothing is left beside it but the backup.
TEST(SaveToFile, AMergedSaveFailingAtAnyStepLeavesTheFileWholeOrMerged) {
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n10.0.0.3 three\r\n";
  const std::string now = file + "10.0.0.9 appended\r\n";
  const std::string merged = "127.0.0.1 localhost\r\n10.0.0.1 edited\r\n10.0.0.3 three\r\n10.0.0.9 appended\r\n";
  const auto prepare = [&](Editor& e) {
    auto& w = e.Open(file);
    w.select(id::List1, 1);
    w.type(id::Text1, "10.0.0.1 edited");
    w.click(id::Enter);
    test::WriteBytes(e.hosts, now);
  };
  std::size_t reading = 0, probe = 0, sweep = 0, created = 0, backupAt = 0, replaceAt = 0;
  const test::EachStep save([&](test::StepRun& run) {
    Editor e;
    prepare(e);
    run.begin(e.faulty);
    if (!run.failing()) {
      e.Save();
      ASSERT_EQ(test::ReadBytes(e.hosts), merged);
      return;
    }
    const std::size_t k = run.failing()->index;
    const Op op = run.failing()->op;
    // Reading the file as it is now: without it there is nothing to merge, so Save asks as before.
    const bool unread = k >= reading && k < probe && (op == Op::OpenRead || op == Op::Read);
    const bool harmless = (k < probe && !unread) || op == Op::Stat || op == Op::Security ||
                          (k >= sweep && k < created) || (k >= backupAt && k < replaceAt) || k > replaceAt;
    if (unread) e.p.messageBox.expect(test::kChangedOutside, kExclamationYesNoDefaultNo, test::kAppTitle, kNo);
    else if (!harmless) e.p.messageBox.expect(test::kNotSaved, kStopOk, test::kAppTitle);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    EXPECT_EQ(test::ReadBytes(e.hosts), harmless ? merged : now);
    const Names folder = e.Folder();
    EXPECT_TRUE(folder == kJustHosts || folder == kHostsAndBackup) << folder.size();
    if (std::find(folder.begin(), folder.end(), "hosts.ravelstone.bak") != folder.end()) {
      EXPECT_EQ(test::ReadBytes(e.backup), now);
    }
  });
  const auto& steps = save.steps();
  const auto at = [&](Op op, std::size_t from = 0) {
    return static_cast<std::size_t>(std::find(steps.begin() + static_cast<std::ptrdiff_t>(from), steps.end(), op) -
                                    steps.begin());
  };
  reading = at(Op::OpenRead);
  probe = at(Op::OpenRead, reading + 1);
  created = at(Op::CreateNew);
  ASSERT_GE(created, 100u);
  sweep = created - 100;
  replaceAt = at(Op::Replace);
  ASSERT_LT(replaceAt, steps.size());
  backupAt = replaceAt - 2;
  ASSERT_LT(probe, sweep);
  save.fail();
}

// Another copy may append the moment a save has put its new file in place, before the saving copy
// has done anything more: the file as saved is noted before that, so the append shows as a change,
// and the next save keeps it.
TEST(SaveToFile, ALineAppendedRightAfterTheReplaceIsKeptByTheNextSave) {
  for (const bool merging : {false, true}) {
    SCOPED_TRACE(merging ? "a save that merges" : "a plain save");
    Editor e;
    auto& w = e.Open("10.0.0.1 a\r\n10.0.0.2 b\r\n10.0.0.3 c\r\n");
    w.select(id::List1, 0);
    w.type(id::Text1, "10.0.0.1 first");
    w.click(id::Enter);
    if (merging) test::WriteBytes(e.hosts, "10.0.0.1 a\r\n10.0.0.2 b\r\n10.0.0.3 c\r\n10.0.0.4 d\r\n");
    e.faulty.afterReplace = [&](const test::FaultyFiles::Step&) {
      e.faulty.afterReplace = nullptr;
      std::FILE* f = std::fopen(e.hosts.c_str(), "ab");
      ASSERT_NE(f, nullptr);
      std::fputs("10.0.0.9 appended\r\n", f);
      std::fclose(f);
    };
    e.Save();
    w.select(id::List1, 0);
    w.type(id::Text1, "10.0.0.1 second");
    w.click(id::Enter);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.shown.empty());
    EXPECT_EQ(test::ReadBytes(e.hosts), std::string("10.0.0.1 second\r\n10.0.0.2 b\r\n10.0.0.3 c\r\n") +
                                            (merging ? "10.0.0.4 d\r\n" : "") + "10.0.0.9 appended\r\n");
  }
}

// The file gone, or no longer a file: there is nothing to bring the list together with, so Save
// asks whether to put the list in its place, as it did for any change.
TEST(SaveToFile, AFileGoneSinceItWasListedIsWrittenOnlyWhenTheUserSaysYes) {
  for (const int answer : {kNo, kYes}) {
    SCOPED_TRACE(answer == kYes ? "Yes" : "No");
    Editor e;
    auto& w = e.Open("a\r\nb\r\n");
    w.select(id::List1, 1);
    w.type(id::Text1, "c");
    w.click(id::Enter);
    std::remove(e.hosts.c_str());
    e.p.messageBox.expect(test::kChangedOutside, kExclamationYesNoDefaultNo, test::kAppTitle, answer);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    if (answer == kYes) EXPECT_EQ(test::ReadBytes(e.hosts), "a\r\nc\r\n");
    else EXPECT_FALSE(test::Exists(e.hosts));
  }
}

// An empty file as listed: whatever the other program wrote is the file's side, kept whole.
TEST(SaveToFile, AnEmptyFileAsListedTakesTheOtherProgramsLines) {
  Editor e;
  auto& w = e.Open("");
  test::WriteBytes(e.hosts, "10.0.0.1 a\n10.0.0.2 b");
  e.Save();
  EXPECT_TRUE(e.p.messageBox.shown.empty());
  EXPECT_EQ(test::ReadBytes(e.hosts), "10.0.0.1 a\n10.0.0.2 b\n");
  EXPECT_EQ(w.items(id::List1), (Items{"10.0.0.1 a", "10.0.0.2 b"}));
}

TEST(SaveToFile, SavesWithoutAQuestionWhileOnlyTheEditorChangedTheFile) {
  Editor e;
  auto& w = e.Open("a\r\nb\r\nc");
  e.Save();  // unchanged since the load
  EXPECT_EQ(test::ReadBytes(e.hosts), "a\r\nb\r\nc\r\n");
  w.select(id::List1, 0);
  w.click(id::Delete);
  e.Save();  // right after its own save
  e.Save();  // and once more with nothing changed anywhere
  w.select(id::List1, 1);
  w.type(id::Text1, "a longer line than it was");
  w.click(id::Enter);
  e.Save();
  EXPECT_EQ(test::ReadBytes(e.hosts), "b\r\na longer line than it was\r\n");
  EXPECT_TRUE(e.p.messageBox.shown.empty());
}

// Too large for memory, or more lines than the list can count: the same words, and the list it
// leaves empty does not replace the file either.
TEST(SaveToFile, AFileTooLargeToListIsLeftAsItWas) {
  const struct {
    const char* name;
    void (*tooLarge)(Editor&, bool);
  } cases[] = {
      {"for memory",
       [](Editor& e, bool on) {
         // A terabyte: more than any memory this program has.
         if (on) e.faulty.reportedSize = std::uint64_t{1} << 40;
         else e.faulty.reportedSize.reset();
       }},
      {"for the list", [](Editor& e, bool on) { e.p.windows.listCapacity = on ? 1 : 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    test::WriteBytes(e.hosts, "a\r\nb\r\n");
    e.p.Remember(e.hosts);
    e.p.Start();
    c.tooLarge(e, true);
    e.p.messageBox.expect(test::kTooLarge, kStopOk, test::kAppTitle);
    e.p.MainWindow().click(main_id::EditFile);
    EXPECT_TRUE(e.p.messageBox.done());
    auto& w = e.p.EditorWindow();
    EXPECT_TRUE(w.items(id::List1).empty());
    EXPECT_EQ(e.p.directEdit.LineCount(), 0u);

    c.tooLarge(e, false);
    e.p.messageBox.expect(test::kNotRead, kStopOk, test::kAppTitle);
    e.Save();
    EXPECT_TRUE(e.p.messageBox.done());
    EXPECT_EQ(test::ReadBytes(e.hosts), "a\r\nb\r\n");
    EXPECT_EQ(e.Folder(), kJustHosts);
    w.click(id::Command1);
    EXPECT_EQ(w.items(id::List1), (Items{"a", "b"}));
  }
}

}  // namespace
}  // namespace rs
