// The hosts file's text as written: its encoding told from its bytes, a line decoded to be shown
// and an edit encoded back, and the editor showing, changing, saving and searching such lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/lines/LinesText.h"
#include "support/FakeCodePage.h"
#include "support/IdnaCases.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::direct_edit_ids;
using hosts::TextEncoding;
using platform::mb::kStopOk;

// One sequence that is not UTF-8, wherever it stands, makes the whole file ANSI, and a byte order
// mark at the front does not outweigh it. In the sixth case \xe9 would open a three-byte
// character, but a carriage return follows it. Empty and plain ASCII files count as UTF-8.
TEST(LinesText, TheEncodingIsToldFromTheBytes) {
  const struct {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"empty", "", TextEncoding::Utf8},
      {"ASCII", "127.0.0.1 localhost\r\n", TextEncoding::Utf8},
      {"UTF-8", "# Привет, сервер\r\n127.0.0.1 localhost\r\n", TextEncoding::Utf8},
      {"UTF-8 with its byte order mark", "\xEF\xBB\xBF# 例え\n", TextEncoding::Utf8},
      {"code page 1252", "# caf\xe9\r\n", TextEncoding::Ansi},
      {"UTF-8 but for one byte far down", "# Привет\r\n" + std::string(5000, 'x') + "\xe9\r\n",
       TextEncoding::Ansi},
      {"a byte order mark before code page 1252", "\xEF\xBB\xBF# caf\xe9\n", TextEncoding::Ansi},
      {"a character cut at the end", "# \xd0", TextEncoding::Ansi},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::EncodingOf(c.bytes), c.encoding) << c.what;
}

TEST(LinesText, ALineIsShownAndWrittenBackInTheFilesEncoding) {
  // The cases expect this code page to map as 1252 does: \x80 is €, \x9f is Ÿ, and the unassigned
  // \x81 becomes U+0081, so that it can be written back as the same byte.
  test::FakeCodePage codePage;
  const struct {
    const char* what;
    TextEncoding encoding;
    // True for the first line of the file, the one place where a byte order mark is taken off.
    bool first;
    std::string bytes, text;
  } cases[] = {
      {"UTF-8 as it is", TextEncoding::Utf8, false, "# Привет, сервер", "# Привет, сервер"},
      {"the byte order mark is no text", TextEncoding::Utf8, true, "\xEF\xBB\xBF# 例え", "# 例え"},
      {"code page 1252", TextEncoding::Ansi, false, "# caf\xe9 \x80 \x9f", "# café € Ÿ"},
      {"a byte 1252 leaves out", TextEncoding::Ansi, false, "a\x81z", "a\xc2\x81z"},
      {"a byte order mark in an ANSI file is three letters", TextEncoding::Ansi, true, "\xEF\xBB\xBFx",
       "ï»¿x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hosts::DecodeLine(codePage, c.encoding, c.bytes, c.first), c.text);
    // The mark is not in the decoded text, so the last argument has to ask for it back. In the
    // ANSI case its three bytes are already in the text as ï»¿, and asking would write them twice.
    EXPECT_EQ(hosts::EncodeLine(codePage, c.encoding, c.text, c.first && c.encoding == TextEncoding::Utf8),
              c.bytes);
  }
}

// One character without a place refuses the whole line: é fits in 1252, but the ő after it does
// not. The last text is refused because it is not UTF-8 at all: \xe9 needs two continuation bytes
// and z is none.
TEST(LinesText, TextTheCodePageCannotHoldIsRefusedNeverReplaced) {
  test::FakeCodePage codePage;
  for (const std::string text : {"# Привет", "# caf\xc3\xa9 \xc5\x91", "# \xf0\x9f\x98\x80", "a\xe9z"})
    EXPECT_EQ(hosts::EncodeLine(codePage, TextEncoding::Ansi, text, false), std::nullopt) << text;
  // Any of it goes into UTF-8.
  EXPECT_EQ(hosts::EncodeLine(codePage, TextEncoding::Utf8, "# Привет", false), "# Привет");
}

// No encoding is passed in, so the quote is judged by its own bytes. The last argument tells
// whether it was cut, and only then may an unfinished character at its end be dropped.
TEST(LinesText, AQuotedLineReadsAsUtf8EvenCutInsideACharacter) {
  test::FakeCodePage codePage;
  EXPECT_EQ(hosts::DecodeQuotedLine(codePage, "# Привет", false), "# Привет");
  // The same byte could open a three-byte UTF-8 character, but with nothing cut off it can only be
  // the code page's é.
  EXPECT_EQ(hosts::DecodeQuotedLine(codePage, "# caf\xe9", false), "# café");
  // The last letter's second byte fell past the cut.
  EXPECT_EQ(hosts::DecodeQuotedLine(codePage, "# Прив\xd0", true), "# Прив");
  // Two of a character's three bytes are left, and both go.
  EXPECT_EQ(hosts::DecodeQuotedLine(codePage, "# \xe4\xbe", true), "# ");
  // A byte of the code page before the cut: the whole quote is the code page's.
  EXPECT_EQ(hosts::DecodeQuotedLine(codePage, "# caf\xe9 x\xd0", true), "# café xÐ");
}

// The editor on a file in each encoding: the list, the field and Copy show the text as written; a
// changed line is written in the file's encoding and every other line keeps its bytes.
class TextAsWritten : public ::testing::Test {
 protected:
  test::FakeWindow& Open(const std::string& bytes) {
    test::WriteBytes(hosts, bytes);
    return p.OpenEditor(hosts);
  }
  // Selects `line`, types `text` over it and presses Enter.
  void Change(std::size_t line, const std::string& text) {
    auto& w = p.EditorWindow();
    // Selecting comes first because it fills the field with the line's text, which would overwrite
    // anything typed before.
    w.select(id::List1, line);
    w.type(id::Text1, text);
    w.click(id::Enter);
  }
  void Save() { p.EditorWindow().click(id::SaveChange); }

  // Declared before the path below, which is built from its folder: members are initialised in the
  // order of declaration.
  test::Program p;
  std::string hosts = p.dir.file("hosts");
};

TEST_F(TextAsWritten, AUtf8FileIsListedAsWrittenAndAChangedLineSavedInUtf8) {
  const std::string bom = "\xEF\xBB\xBF";
  // The middle line ends in a lone LF between two CR LF lines, so a save that used one line end
  // throughout would show in the bytes compared below.
  auto& w = Open(bom + "# Привет, сервер\r\n127.0.0.1 localhost\n# 例え\r\n");
  EXPECT_EQ(w.items(id::List1),
            (std::vector<std::string>{"# Привет, сервер", "127.0.0.1 localhost", "# 例え"}));
  w.select(id::List1, 0);
  EXPECT_EQ(w.text(id::Text1), "# Привет, сервер");
  w.rightClick(id::List1, 0, id::mnuCopy);
  EXPECT_EQ(p.clipboard.text, "# Привет, сервер");

  Change(0, "# Пока, сервер");
  Change(2, "# テスト");
  EXPECT_EQ(w.items(id::List1),
            (std::vector<std::string>{"# Пока, сервер", "127.0.0.1 localhost", "# テスト"}));
  Save();
  EXPECT_TRUE(p.messageBox.shown.empty());
  // The mark, the line ends and the untouched line as they were.
  EXPECT_EQ(test::ReadBytes(hosts), bom + "# Пока, сервер\r\n127.0.0.1 localhost\n# テスト\r\n");
}

TEST_F(TextAsWritten, AnAnsiFileIsListedInItsCodePageAndAChangedLineSavedInIt) {
  // The third line is never edited. Its \x81 has no letter in 1252 and is listed as U+0081, yet
  // has to come out of the save as the same single byte.
  auto& w = Open("# caf\xe9\r\n127.0.0.1 localhost\r\n# \x80 \x81\r\n");
  EXPECT_EQ(w.items(id::List1), (std::vector<std::string>{"# café", "127.0.0.1 localhost", "# € \xc2\x81"}));
  w.select(id::List1, 0);
  EXPECT_EQ(w.text(id::Text1), "# café");
  Change(0, "# café crème");
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), "# caf\xe9 cr\xe8me\r\n127.0.0.1 localhost\r\n# \x80 \x81\r\n");
}

// Disabling puts "# " before the text but after the mark. Were it put before the line's raw bytes,
// the mark would end up inside the line and no longer open the file.
TEST_F(TextAsWritten, DisableAndEnableKeepTheByteOrderMarkFirst) {
  const std::string bom = "\xEF\xBB\xBF";
  auto& w = Open(bom + "127.0.0.1 a\r\n");
  w.rightClick(id::List1, 0, id::mnuDisable);
  EXPECT_EQ(w.items(id::List1)[0], "# 127.0.0.1 a");
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), bom + "# 127.0.0.1 a\r\n");
  w.rightClick(id::List1, 0, id::mnuEnable);
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), bom + "127.0.0.1 a\r\n");
}

TEST_F(TextAsWritten, TheBoxForALineBothChangedQuotesItAsShown) {
  auto& w = Open("127.0.0.1 localhost\r\n# caf\xe9\r\n");
  Change(1, "# café crème");
  // Changes the same line on disk while the editor holds its own edit, so the save meets two
  // versions. The box counts lines from 1, hence 2 for index 1, and the answer Yes keeps the
  // editor's version.
  test::WriteBytes(hosts, "127.0.0.1 localhost\r\n# caf\xe9 noir\r\n");
  p.messageBox.expect(test::BothChanged(2, "# café crème", "# café noir"), test::kBothChangedCode,
                      test::kAppTitle, platform::mb::kYes);
  Save();
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_EQ(test::ReadBytes(hosts), "127.0.0.1 localhost\r\n# caf\xe9 cr\xe8me\r\n");
  EXPECT_EQ(w.items(id::List1)[1], "# café crème");
}

// Cut to 100 bytes: in the code page each byte is a letter, whatever its value.
TEST_F(TextAsWritten, TheBoxCutsALongLineOfTheCodePageAtItsLength) {
  Open("127.0.0.1 localhost\r\n# caf\xe9\r\n");
  Change(1, "# café crème");
  // The line is 122 bytes long, and its first 100 are "# " and 98 signs. Cutting after the
  // conversion to UTF-8, where © takes two bytes, would leave only 49.
  test::WriteBytes(hosts, "127.0.0.1 localhost\r\n# " + std::string(120, '\xa9') + "\r\n");
  p.messageBox.expect(test::BothChanged(2, "# café crème", "# " + test::Repeated("©", 98) + "..."),
                      test::kBothChangedCode, test::kAppTitle, platform::mb::kCancel);
  Save();
  EXPECT_TRUE(p.messageBox.done());
}

TEST_F(TextAsWritten, TextAnAnsiFileCannotHoldLeavesTheLineAndSaysSo) {
  const std::string file = "# caf\xe9\r\n127.0.0.1 localhost\r\n";
  auto& w = Open(file);
  // Expected before the change, since the Enter inside Change is what brings up the box.
  p.messageBox.expect(test::kNotInCodePage, kStopOk, test::kAppTitle);
  Change(0, "# Привет");
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_EQ(w.items(id::List1)[0], "# café");
  EXPECT_EQ(w.text(id::Text1), "# Привет") << "the field keeps what was typed";
  // The refused text reached neither the list nor the lines to be saved, so the file keeps its
  // bytes.
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), file);
}

// Pure ASCII is told as UTF-8, so Cyrillic goes in without the code page's refusal, and the save
// adds no byte order mark.
TEST_F(TextAsWritten, AnAsciiFileTakesAnyTextInUtf8) {
  Open("127.0.0.1 localhost\r\n10.0.0.1 a\r\n");
  Change(1, "10.0.0.1 a # Привет");
  Save();
  EXPECT_EQ(test::ReadBytes(hosts), "127.0.0.1 localhost\r\n10.0.0.1 a # Привет\r\n");
}

TEST_F(TextAsWritten, FindIgnoresCaseInEveryScript) {
  const struct {
    const char* what;
    std::string file;
    std::string typed;
    bool matchCase;
    std::optional<std::size_t> line;
  } cases[] = {
      {"Cyrillic in UTF-8", "a\r\n# привет\r\n", "ПРИВЕТ", false, 1},
      {"Cyrillic in UTF-8, matching case", "a\r\n# привет\r\n", "ПРИВЕТ", true, std::nullopt},
      {"Greek in UTF-8", "a\r\n# ΑΘΗΝΑ\r\n", "αθηνα", false, 1},
      {"Latin-1 in code page 1252", "a\r\n# CAF\xc9\r\n", "café", false, 1},
      {"Latin-1 in code page 1252, matching case", "# CAF\xc9\r\n# caf\xe9\r\n", "café", true, 1},
      {"text the code page cannot hold", "a\r\n# caf\xe9\r\n", "Привет", true, std::nullopt},
      {"ASCII in a UTF-8 file", "# Привет\r\n10.0.0.1 SERVER\r\n", "server", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new program for each case, so no selection, search or expected box carries over from the
    // one before.
    test::Program q;
    const std::string path = q.dir.file("hosts");
    test::WriteBytes(path, c.file);
    auto& w = q.OpenEditor(path);
    w.press(platform::Shortcut::CtrlF);
    // A miss shows a box, so it has to be expected before the search runs. Text the code page
    // cannot hold is simply not found, with the same box as any other miss.
    if (!c.line)
      q.messageBox.expect(test::CannotFind(c.typed), platform::mb::kInformationOk, test::kAppTitle);
    w.findNext(c.typed, c.matchCase);
    EXPECT_TRUE(q.messageBox.done());
    EXPECT_EQ(w.listSelection(id::List1), c.line.value_or(0)) << "not found: the selection stays";
  }
}

// Add's box that names an earlier line quotes it as the editor shows it.
TEST(EarlierLineQuoted, InUtf8OrTheCodePageAndCutWithinNoCharacter) {
  namespace main_id = app::ravelstone_ids;
  // The 17 bytes before the letters leave 183 of the 200. That is 91 letters of two bytes and half
  // of the next, which is dropped.
  const std::string longComment = test::Repeated("П", 120);  // 240 bytes: the quote stops at 200
  const struct {
    const char* what;
    std::string line, quoted;
  } cases[] = {
      {"UTF-8", "10.0.0.1 a.test # Привет", "10.0.0.1 a.test # Привет"},
      {"code page 1252", "10.0.0.1 a.test # caf\xe9", "10.0.0.1 a.test # café"},
      {"UTF-8 cut inside a letter", "10.0.0.1 a.test #" + longComment,
       "10.0.0.1 a.test #" + test::Repeated("П", 91) + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::Program q;
    const std::string path = q.dir.file("hosts");
    test::WriteBytes(path, c.line + "\r\n");
    q.Remember(path);
    q.Start();
    q.MainWindow().type(main_id::SiteAddressT, "a.test");
    q.MainWindow().type(main_id::IPnumberT, "10.0.0.2");
    q.messageBox.expect(test::EarlierLineText(1, c.quoted, "a.test"),
                        platform::mb::kExclamationYesNoDefaultNo, test::kSiteAddedTitle, platform::mb::kNo);
    q.MainWindow().click(main_id::ActionButton);
    EXPECT_TRUE(q.messageBox.done());
  }
}

}  // namespace
}  // namespace rs
