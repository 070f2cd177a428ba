// Hosts files no one should have but someone will: a 10 MB line, NUL bytes, bytes the ANSI code
// page leaves undefined, runs that are not UTF-8, CR-only lines, a program chosen through
// "All files (*.*)", a 100 MB block list. Each is listed, saved back byte for byte, and added to
// with nothing but the new line changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/Registry.h"
#include "support/Lines.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace main_id = app::ravelstone_ids;
namespace edit_id = app::direct_edit_ids;
namespace mb = platform::mb;
using namespace std::string_literals;
using test::CountLines;
using test::SavedForm;

// Bytes shaped like a program: a header, then every byte value in no order, CR and LF among them.
std::string ProgramBytes(std::size_t size) {
  std::string bytes = "MZ\x90\0\3\0\0\0\4\0\0\0\xff\xff\0\0"s;
  std::uint32_t x = 2463534242u;
  while (bytes.size() < size) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes += static_cast<char>(x & 0xff);
  }
  return bytes;
}

struct BadFile {
  const char* name;
  std::string bytes;
  std::string lineEnd;     // the file's own line end, which a new line takes
  bool duplicateOf10001;  // a line of it begins with 10.0.0.1 and a space
};

std::vector<BadFile> BadFiles() {
  const std::string tenMegabytes(10 * 1024 * 1024, 'x');
  return {
      {"10 MB line without a space", "127.0.0.1 localhost\r\n" + tenMegabytes + "\r\n", "\r\n", false},
      {"10 MB line that is a duplicate", "10.0.0.1 " + tenMegabytes + "\n", "\n", true},
      {"10 MB line, unterminated", tenMegabytes, "\r\n", false},
      {"NUL bytes", "127.0.0.1 local\0host\r\n\0\0\0\r\n10.0.0.1\0 x\r\n\0"s, "\r\n", false},
      {"NUL after the number", "a b\r\n10.0.0.1 \0x\r\n"s, "\r\n", true},
      {"bytes cp1252 leaves undefined", "\x81\x8d\x8f\x90\x9d 10.0.0.2\r\n10.0.0.3 \x81\x8d\x8f\x90\x9d.example\r\n",
       "\r\n", false},
      {"not UTF-8", "\xc3\x28 \xa0\xa1\r\n\xe2\x28\xa1 \xf0\x90\x28\xbc\r\n\xf8\xa1\xa1\xa1\xa1 \xc0\xaf\r\n\xed\xa0\x80 x",
       "\r\n", false},
      {"byte order mark", "\xef\xbb\xbf" "10.0.0.1 first\r\n", "\r\n", false},
      {"UTF-16", "\xff\xfe" "1\0" "0\0" ".\0" "0\0" " \0" "x\0" "\r\0\n\0"s, "\r\n", false},
      {"CR only", "127.0.0.1 localhost\r10.0.0.1 server1\r", "\r", true},
      {"CR only, unterminated", "127.0.0.1 localhost\r\r10.0.0.5 last", "\r", false},
      {"program", ProgramBytes(300 * 1024), "\r\n", false},
  };
}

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
  for (const auto& f : BadFiles()) {
    SCOPED_TRACE(f.name);
    test::Program p;
    const std::string path = StartOn(p, f.bytes);
    p.MainWindow().click(main_id::EditFile);
    auto& w = p.EditorWindow();
    EXPECT_EQ(p.directEdit.LineCount, CountLines(f.bytes));
    EXPECT_EQ(w.items(edit_id::List1).size(), CountLines(f.bytes));
    // Select the last line and press Enter without touching the field: the line stays whole, also
    // when the field, which ends at a NUL as a real one does, shows only its start.
    const std::size_t last = p.directEdit.LineCount - 1;
    const std::string item = w.items(edit_id::List1)[last];
    w.select(edit_id::List1, last);
    EXPECT_EQ(w.text(edit_id::Text1), item.substr(0, item.find('\0')));
    w.click(edit_id::Enter);
    EXPECT_EQ(w.items(edit_id::List1)[last], item);
    w.click(edit_id::SaveChange);  // silently: any box now would fail the test
    EXPECT_EQ(test::ReadBytes(path), SavedForm(f.bytes, f.lineEnd));
    EXPECT_EQ(p.dir.list(), (std::vector<std::string>{"WINDOWS", "picked.bin", "picked.bin.ravelstone.bak"}));
    EXPECT_EQ(test::ReadBytes(path + ".ravelstone.bak"), f.bytes) << "the backup holds the file as it was";
  }
}

TEST(BadInput, AddAppendsOnlyTheNewLineOrFindsTheDuplicate) {
  for (const auto& f : BadFiles()) {
    SCOPED_TRACE(f.name);
    test::Program p;
    const std::string path = StartOn(p, f.bytes);
    p.MainWindow().type(main_id::SiteAddressT, "server1");
    p.MainWindow().type(main_id::IPnumberT, "10.0.0.1");
    if (f.duplicateOf10001) {
      p.messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kNo);
    } else {
      p.messageBox.expect(test::kSiteAdded, mb::kOkOnly, test::kSiteAddedTitle);
    }
    p.MainWindow().click(main_id::ActionButton);
    EXPECT_TRUE(p.messageBox.done());
    const std::string expected =
        f.duplicateOf10001 ? f.bytes : SavedForm(f.bytes, f.lineEnd) + "10.0.0.1 server1" + f.lineEnd;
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
  EXPECT_EQ(p.directEdit.LineCount, lines + 1);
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
