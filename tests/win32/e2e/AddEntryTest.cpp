// Add, worked from outside on the real program: the bytes it appends, the duplicate question and
// its way into the editor and back, a hosts file it may not write, and the names it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "Fixture.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;
namespace editor_ids = app::direct_edit_ids;

class AddEntry : public ProgramOnHostsFile {
 protected:
  // Starts the program on a hosts file holding `bytes`, then types the two fields.
  void StartAndType(const std::string& bytes, const std::string& site, const std::string& ip) {
    Start(bytes);
    SetText(Item(main, ids::SiteAddressT), site);
    SetText(Item(main, ids::IPnumberT), ip);
  }
  // Presses Add and returns the box it opens, checked against what a person should read.
  HWND AddAndExpect(const std::string& title, const std::string& text, const std::vector<int>& buttons) {
    PostClick(Item(main, ids::ActionButton));
    HWND box = program->Dialog(title);
    const MessageBoxView view = ReadMessageBox(box);
    EXPECT_EQ(view.text, text);
    EXPECT_EQ(view.buttons, buttons);
    return box;
  }
  std::string Field(int id) { return Text(Item(main, id)); }
};

TEST_F(AddEntry, AppendsTheTrimmedLineInTheFilesOwnLineEndAndEmptiesTheFields) {
  const struct {
    const char* file;
    const char* appended;
  } cases[] = {
      {"127.0.0.1 localhost\r\n", "10.0.0.1 server1\r\n"},
      // Wine's own hosts file has LF lines; this one also lacks the end of its last line.
      {"127.0.0.1 localhost\n::1 localhost", "\n10.0.0.1 server1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    StartAndType(c.file, "  server1  ", " 10.0.0.1 ");
    HWND box = AddAndExpect(test::kSiteAddedTitle, test::kSiteAdded, {IDOK});
    // The line is on the disk before the box is answered.
    EXPECT_EQ(Bytes(hosts), std::string(c.file) + c.appended);
    Answer(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return Field(ids::SiteAddressT).empty() && Field(ids::IPnumberT).empty(); }))
        << "fields: \"" << Field(ids::SiteAddressT) << "\", \"" << Field(ids::IPnumberT) << "\"";
    EXPECT_EQ(Bytes(hosts), std::string(c.file) + c.appended);
    program.reset();
  }
}

TEST_F(AddEntry, ADuplicateAnsweredYesOpensTheEditorAndItsExitBringsBackTheTypedFields) {
  const std::string file = "127.0.0.1 localhost\n10.0.0.1 server1\n";
  StartAndType(file, "other.example", "10.0.0.1");
  Answer(AddAndExpect(test::kEntryExistsTitle, test::kEntryExists, {IDYES, IDNO}), IDYES);

  HWND editor = program->EditorWindow();
  ASSERT_TRUE(editor) << "the editor did not show";
  EXPECT_EQ(Text(editor), test::kEditorCaption);
  EXPECT_FALSE(IsWindowVisible(main)) << "the main window is only hidden";
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{editor});
  EXPECT_EQ(ItemCount(Item(editor, editor_ids::List1)), 2u) << "the editor lists the hosts file's two lines";
  EXPECT_EQ(Bytes(hosts), file);

  Click(Item(editor, editor_ids::Exit));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_EQ(Field(ids::SiteAddressT), "other.example");
  EXPECT_EQ(Field(ids::IPnumberT), "10.0.0.1");
  EXPECT_EQ(Bytes(hosts), file);
}

TEST_F(AddEntry, AReadOnlyHostsFileIsReportedAndKeepsItsBytes) {
  const std::string file = "127.0.0.1 localhost\r\n";
  StartAndType(file, "server1", "10.0.0.1");
  ASSERT_TRUE(SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_READONLY));
  Answer(AddAndExpect(test::kAppTitle, test::kAddCannotWrite, {IDOK}), IDOK);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
  EXPECT_EQ(Bytes(hosts), file);
  EXPECT_EQ(Field(ids::SiteAddressT), "server1");
  EXPECT_EQ(Field(ids::IPnumberT), "10.0.0.1");
  SetFileAttributesA(hosts.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AddEntry, ANumberNoResolverReadsOrACommentSignIsRefusedAndNothingWritten) {
  const struct {
    const char* site;
    const char* ip;
    const char* text;
  } cases[] = {
      {"mysite.test", "not-an-ip", test::kNotIpNumber},
      {"mysite.test", "10.0.0", test::kNotIpNumber},
      {"mysite.test", "fe80::1%1", test::kNotIpNumber},
      {"bad#site.test", "10.0.0.1", test::kCommentSign},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.site) + " / " + c.ip);
    StartAndType(kLocalhostHosts, c.site, c.ip);
    Answer(AddAndExpect(test::kAppTitle, c.text, {IDOK}), IDOK);
    EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
    EXPECT_EQ(Bytes(hosts), kLocalhostHosts);
    EXPECT_EQ(Field(ids::SiteAddressT), c.site);
    EXPECT_EQ(Field(ids::IPnumberT), c.ip);
    program.reset();
  }
}

TEST_F(AddEntry, AnIPv6NumberAndSeveralNamesAreAddedExactlyAsTyped) {
  const struct {
    const char* site;
    const char* ip;
  } cases[] = {{"router.test", "fe80::1"}, {"www.mysite.test mysite.test", "10.0.0.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    StartAndType(kLocalhostHosts, c.site, c.ip);
    Answer(AddAndExpect(test::kSiteAddedTitle, test::kSiteAdded, {IDOK}), IDOK);
    EXPECT_EQ(Bytes(hosts), std::string(kLocalhostHosts) + c.ip + " " + c.site + "\r\n");
    program.reset();
  }
}

TEST_F(AddEntry, ADuplicateAnsweredYesOpensTheEditorOnTheMatchingLine) {
  std::string file;
  for (int i = 0; i < 2999; ++i) file += "0.0.0.0 ads" + std::to_string(i) + ".example\r\n";
  file += "10.0.0.1 last.example\r\n";
  StartAndType(file, "other.example", "10.0.0.1");
  Answer(AddAndExpect(test::kEntryExistsTitle, test::kEntryExists, {IDYES, IDNO}), IDYES);

  HWND editor = program->EditorWindow();
  ASSERT_TRUE(editor) << "the editor did not show";
  HWND list = Item(editor, editor_ids::List1);
  ASSERT_EQ(ItemCount(list), 3000u);
  EXPECT_TRUE(WaitUntil([&] { return Text(Item(editor, editor_ids::Text1)) == "10.0.0.1 last.example"; }))
      << "edit field: \"" << Text(Item(editor, editor_ids::Text1)) << "\"";
  const ListView v = Shown(list);
  EXPECT_EQ(v.selected, 2999);
  EXPECT_TRUE(v.top <= 2999 && 2999 < v.top + v.perPage) << "top " << v.top << ", " << v.perPage << " rows in view";
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_EQ(Bytes(hosts), file);
}

TEST_F(AddEntry, AWebAddressIsRefusedAndNothingWritten) {
  const std::string url = "https://www.example.com/page";
  StartAndType(kLocalhostHosts, url, "10.0.0.1");
  Answer(AddAndExpect(test::kAppTitle, test::WebAddressText(url, "www.example.com"), {IDOK}), IDOK);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
  EXPECT_EQ(Bytes(hosts), kLocalhostHosts);
  EXPECT_EQ(Field(ids::SiteAddressT), url);
  EXPECT_EQ(Field(ids::IPnumberT), "10.0.0.1");
}

TEST_F(AddEntry, AnInternationalNameIsAddedInItsAsciiFormAndTwelveNamesAsTwoLines) {
  std::string twelve;
  for (int i = 1; i <= 12; ++i) (twelve += 'n') += std::to_string(i) + ".test ";
  const struct {
    std::string site, written;
  } cases[] = {
      {"b\xfc"
       "cher.test",
       "10.0.0.1 xn--bcher-kva.test\r\n"},
      {twelve,
       "10.0.0.1 n1.test n2.test n3.test n4.test n5.test n6.test n7.test n8.test n9.test\r\n"
       "10.0.0.1 n10.test n11.test n12.test\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    StartAndType(kLocalhostHosts, c.site, "10.0.0.1");
    HWND box = AddAndExpect(test::kSiteAddedTitle, test::kSiteAdded, {IDOK});
    EXPECT_EQ(Bytes(hosts), kLocalhostHosts + c.written);
    // Until then the field keeps what was typed.
    EXPECT_EQ(Field(ids::SiteAddressT), c.site);
    Answer(box, IDOK);
    EXPECT_TRUE(
        WaitUntil([&] { return (Field(ids::SiteAddressT).empty() && Field(ids::IPnumberT).empty()); }));
    EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main}) << "one box for the whole append";
    program.reset();
  }
}

TEST_F(AddEntry, AnEarlierLineIsNamedAndYesOpensTheEditorOnItWithTheFieldsEmptied) {
  std::string file = "127.0.0.1 localhost\r\n";
  for (int i = 0; i < 500; ++i) file += "0.0.0.0 ads" + std::to_string(i) + ".example\r\n";
  file += "10.0.0.1 alpha.test\r\n";
  StartAndType(file, "ALPHA.test", "10.0.0.99");
  HWND box = AddAndExpect(test::kSiteAddedTitle,
                          test::EarlierLineText(502, "10.0.0.1 alpha.test", "alpha.test"), {IDYES, IDNO});
  EXPECT_EQ(Bytes(hosts), file + "10.0.0.99 ALPHA.test\r\n");
  Answer(box, IDYES);

  HWND editor = program->EditorWindow();
  ASSERT_TRUE(editor) << "the editor did not show";
  // The main window hides just after the editor shows.
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{editor}; }));
  EXPECT_TRUE(WaitUntil([&] { return Text(Item(editor, editor_ids::Text1)) == "10.0.0.1 alpha.test"; }))
      << "edit field: \"" << Text(Item(editor, editor_ids::Text1)) << "\"";
  EXPECT_EQ(Shown(Item(editor, editor_ids::List1)).selected, 501);
  EXPECT_EQ(ItemCount(Item(editor, editor_ids::List1)), 503u);

  Click(Item(editor, editor_ids::Exit));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }));
  EXPECT_TRUE((Field(ids::SiteAddressT).empty() && Field(ids::IPnumberT).empty()))
      << "\"" << Field(ids::SiteAddressT) << "\", \"" << Field(ids::IPnumberT) << "\"";
}

}  // namespace
}  // namespace rs::e2e
