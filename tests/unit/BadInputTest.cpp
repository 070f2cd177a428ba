// Hosts files no one should have but someone will (the table in support/BadFiles.h, each chosen
// through "All files (*.*)"), and a 100 MB block list. Each is listed, saved back byte for byte,
// and added to with nothing but the new line changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/Registry.h"
#include "support/BadFiles.h"
#include "support/Lines.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace main_id = app::ravelstone_ids;
namespace edit_id = app::direct_edit_ids;
namespace mb = platform::mb;
using test::CountLines;
using test::SavedForm;

// Writes `bytes` to a file and starts the program on it, chosen at start-up through the dialog as
// a person would with the "All files (*.*)" filter, then remembered. Returns its path.
std::string StartOn(test::Program& p, const std::string& bytes) {
  const std::string path = p.dir.file("picked.bin");
  test::WriteBytes(path, bytes);
  p.messageBox.expect(test::kStartupText, mb::kOkOnly, test::kAppTitle);
  p.dialogs.choose(path);
  p.Start();
  EXPECT_TRUE(p.messageBox.done());
  return path;
}

TEST(BadInput, EachFileIsListedAndSavedBackWithoutLosingAByte) {
  for (const auto& f : test::BadFiles()) {
    SCOPED_TRACE(f.name);
    const std::string bytes = f.bytes();
    test::Program p;
    const std::string path = StartOn(p, bytes);
    if (f.unicode) {
      // Listed, its lines would be a character each, and saved, ANSI text of them: the editor
      // refuses it at its load, and Save has nothing to write.
      p.messageBox.expect(test::kUnicodeHosts, mb::kStopOk, test::kAppTitle);
      p.MainWindow().click(main_id::EditFile);
      EXPECT_TRUE(p.messageBox.done());
      EXPECT_EQ(p.directEdit.LineCount(), 0u);
      p.messageBox.expect(test::kUnicodeHosts, mb::kStopOk, test::kAppTitle);
      p.EditorWindow().click(edit_id::SaveChange);
      EXPECT_TRUE(p.messageBox.done());
      EXPECT_EQ(test::ReadBytes(path), bytes);
      EXPECT_EQ(p.dir.list(), (std::vector<std::string>{"WINDOWS", "picked.bin"}));
      continue;
    }
    p.MainWindow().click(main_id::EditFile);
    auto& w = p.EditorWindow();
    EXPECT_EQ(p.directEdit.LineCount(), CountLines(bytes));
    EXPECT_EQ(w.items(edit_id::List1).size(), CountLines(bytes));
    // Select the last line and press Enter without touching the field: the line stays whole, also
    // when the field, which ends at a NUL as a real one does, shows only its start.
    const std::size_t last = p.directEdit.LineCount() - 1;
    const std::string item = w.items(edit_id::List1)[last];
    w.select(edit_id::List1, last);
    EXPECT_EQ(w.text(edit_id::Text1), item.substr(0, item.find('\0')));
    w.click(edit_id::Enter);
    EXPECT_EQ(w.items(edit_id::List1)[last], item);
    w.click(edit_id::SaveChange);  // silently: any box now would fail the test
    EXPECT_EQ(test::ReadBytes(path), SavedForm(bytes, f.lineEnd));
    EXPECT_EQ(p.dir.list(), (std::vector<std::string>{"WINDOWS", "picked.bin", "picked.bin.ravelstone.bak"}));
    EXPECT_EQ(test::ReadBytes(path + ".ravelstone.bak"), bytes) << "the backup holds the file as it was";
  }
}

TEST(BadInput, AddAppendsOnlyTheNewLineOrFindsTheDuplicate) {
  for (const auto& f : test::BadFiles()) {
    SCOPED_TRACE(f.name);
    const std::string bytes = f.bytes();
    test::Program p;
    const std::string path = StartOn(p, bytes);
    p.MainWindow().type(main_id::SiteAddressT, "server1");
    p.MainWindow().type(main_id::IPnumberT, "10.0.0.1");
    if (f.unicode) {
      p.messageBox.expect(test::kUnicodeHosts, mb::kStopOk, test::kAppTitle);
    } else if (f.duplicateOf10001) {
      p.messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kNo);
    } else {
      p.messageBox.expect(test::kSiteAdded, mb::kOkOnly, test::kSiteAddedTitle);
    }
    p.MainWindow().click(main_id::ActionButton);
    EXPECT_TRUE(p.messageBox.done());
    const std::string expected = f.duplicateOf10001 || f.unicode
                                     ? bytes
                                     : SavedForm(bytes, f.lineEnd) + "10.0.0.1 server1" + f.lineEnd;
    EXPECT_EQ(test::ReadBytes(path), expected);
  }
}

TEST(BadInput, AHundredMegabyteBlockListIsListedSavedAndAddedTo) {
  std::string file;
  file.reserve(101 * 1024 * 1024);
  char line[64];
  for (int i = 0; file.size() < 100 * 1024 * 1024; ++i) {
    const int n = std::snprintf(line, sizeof line, "0.0.0.0 ad-%07d.tracker.example\n", i);
    file.append(line, static_cast<std::size_t>(n));
  }
  const std::size_t lines = CountLines(file);
  test::Program p;
  const std::string path = p.dir.file("hosts");
  test::WriteBytes(path, file);
  p.Remember(path);
  p.Start();

  // The scan reads it all and finds no 10.0.0.1; the new line takes the file's LF.
  p.MainWindow().type(main_id::SiteAddressT, "server1");
  p.MainWindow().type(main_id::IPnumberT, "10.0.0.1");
  p.messageBox.expect(test::kSiteAdded, mb::kOkOnly, test::kSiteAddedTitle);
  p.MainWindow().click(main_id::ActionButton);
  ASSERT_TRUE(p.messageBox.done());
  file += "10.0.0.1 server1\n";
  ASSERT_EQ(test::ReadBytes(path), file);

  p.MainWindow().click(main_id::EditFile);
  EXPECT_EQ(p.directEdit.LineCount(), lines + 1);
  auto& w = p.EditorWindow();
  w.select(edit_id::List1, 0);
  w.click(edit_id::Delete);  // armed by the selected text
  w.click(edit_id::SaveChange);
  EXPECT_TRUE(p.messageBox.shown.size() == 1) << "only the confirmation of the Add";
  EXPECT_EQ(test::ReadBytes(path), file.substr(file.find('\n') + 1));
}

TEST(BadInput, AnEmptySettingThatGrowsBetweenTheTwoQueriesReadsAsAbsent) {
  test::FakeRegistry api;
  api.set(settings::SettingsKeyPath, "HostsFile", platform::kRegSz, "");
  int queries = 0;
  api.afterQuery = [&] {
    if (++queries == 1) api.setString(settings::SettingsKeyPath, "HostsFile", "C:\\WINDOWS\\hosts");
  };
  settings::Registry store(api);
  EXPECT_EQ(store.GetSettingString(platform::kHkeyCurrentUser, settings::SettingsKeyPath, "HostsFile"), std::nullopt);
}

}  // namespace
}  // namespace rs
