// Help: the installed help file in the system's viewer when one is at the fixed path, else the
// program's own help window; either way the main window stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::ravelstone_ids;
namespace attr = platform::attr;

// The real files, but with whatever the test puts at the help file's fixed path, which the machine
// running the tests does not have (natively it is not even a path).
class HelpFileAt final : public platform::FileSystem {
 public:
  explicit HelpFileAt(platform::FileSystem& inner) : inner_(inner) {}
  platform::Opened openRead(const std::string& p) override { return inner_.openRead(p); }
  platform::Opened openAppend(const std::string& p) override { return inner_.openAppend(p); }
  platform::Opened createNew(const std::string& p) override { return inner_.createNew(p); }
  platform::Opened openWrite(const std::string& p) override { return inner_.openWrite(p); }
  platform::FileError rename(const std::string& f, const std::string& t) override { return inner_.rename(f, t); }
  platform::FileError replace(const std::string& f, const std::string& t) override { return inner_.replace(f, t); }
  platform::FileError remove(const std::string& p) override { return inner_.remove(p); }
  std::optional<std::uint32_t> attributes(const std::string& p) override {
    return p == test::kHelpFile ? helpFile : inner_.attributes(p);
  }
  platform::FileError setAttributes(const std::string& p, std::uint32_t a) override {
    return inner_.setAttributes(p, a);
  }
  std::optional<platform::FileStat> stat(const std::string& p, platform::FileError* e) override {
    return inner_.stat(p, e);
  }
  std::optional<std::string> finalPath(const std::string& p) override { return inner_.finalPath(p); }

  std::optional<std::uint32_t> helpFile;  // nothing: no file there

 private:
  platform::FileSystem& inner_;
};

struct Session {
  explicit Session(std::optional<std::uint32_t> helpFile) {
    files.helpFile = helpFile;
    p.Remember("C:\\hosts");
    p.Start();
    p.MainWindow().type(id::SiteAddressT, "typed.test");
  }
  test::RealFiles real;
  HelpFileAt files{real};
  test::Program p{&files};
};

TEST(Help, TheViewerOnlyForAFileAtTheFixedPathElseTheProgramsOwnHelp) {
  const struct {
    const char* name;
    std::optional<std::uint32_t> helpFile;
    bool viewer;
  } cases[] = {
      {"no file", std::nullopt, false},
      {"a folder of that name", attr::kDirectory, false},
      {"a file", attr::kArchive, true},
      {"a read-only, hidden file", attr::kReadOnly | attr::kHidden, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(c.helpFile);
    s.p.MainWindow().click(id::Help);
    if (c.viewer) {
      ASSERT_EQ(s.p.dialogs.helps.size(), 1u);
      EXPECT_EQ(s.p.dialogs.helps[0].HelpFile, test::kHelpFile);
      EXPECT_EQ(s.p.dialogs.helps[0].HelpCommand, 3);
      EXPECT_EQ(s.p.dialogs.owners.back(), s.p.MainWindow().handle());
      EXPECT_TRUE(s.p.help.shown.empty());
    } else {
      EXPECT_TRUE(s.p.dialogs.helps.empty()) << "the system's viewer is not started";
      ASSERT_EQ(s.p.help.shown.size(), 1u);
      EXPECT_EQ(s.p.help.shown[0].title, test::kHelpTitle);
      EXPECT_EQ(s.p.help.shown[0].beside, s.p.MainWindow().handle()) << "opens beside the main window";
    }
    // Nothing taken from the main window, and no box.
    EXPECT_TRUE(s.p.MainWindow().visible());
    EXPECT_EQ(s.p.MainWindow().text(id::SiteAddressT), "typed.test");
    EXPECT_TRUE(s.p.messageBox.shown.empty());
  }
}

TEST(Help, TheProgramsOwnHelpExplainsEachCommandTheEditorsKeysAndWhereTheFileIs) {
  Session s(std::nullopt);
  s.p.MainWindow().click(id::Help);
  // A second Help asks again; the window backend brings the open window to the front.
  s.p.MainWindow().click(id::Help);
  ASSERT_EQ(s.p.help.shown.size(), 2u);
  const std::string& text = s.p.help.shown[0].text;
  for (const char* word : test::kHelpWords) EXPECT_NE(text.find(word), std::string::npos) << word;
  EXPECT_EQ(s.p.help.shown[1].text, text);
  // Lines as an edit control shows them: CR LF, never a bare LF.
  for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
    ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
  // The editor's keys as a table: each row a key, one tab, and what it does.
  std::vector<std::string> keys;
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    EXPECT_EQ(line.find('\t', tab + 1), std::string::npos) << line;
    keys.push_back(line.substr(0, tab));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Ctrl+F", "F3", "Ctrl+Z", "Ctrl+C", "Shift+F10"}));
}

}  // namespace
}  // namespace rs
