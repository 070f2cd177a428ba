// Add, as transcripts: type the two fields, press Add, answer the boxes, check the file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/DirectEditLayout.h"
#include "hosts/entry/AddEntry.h"
#include "support/EachStep.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::ravelstone_ids;
namespace mb = platform::mb;
using platform::FileError;
using Op = test::FaultyFiles::Op;

// A started program whose remembered hosts file holds `bytes`; `files` may put faults in between.
struct Session {
  explicit Session(const std::string& bytes, platform::FileSystem* files = nullptr)
      : p(std::make_unique<test::Program>(files)), hosts(p->dir.file("hosts")) {
    test::WriteBytes(hosts, bytes);
    p->Remember(hosts);
    p->Start();
  }
  test::FakeWindow& Main() { return p->MainWindow(); }
  void Type(const std::string& site, const std::string& ip) {
    Main().type(id::SiteAddressT, site);
    Main().type(id::IPnumberT, ip);
  }
  void Add() { Main().click(id::ActionButton); }
  void ExpectAdded() { p->messageBox.expect(test::kSiteAdded, mb::kOkOnly, test::kSiteAddedTitle); }
  void ExpectFieldsKept(const std::string& site, const std::string& ip) {
    EXPECT_EQ(Main().text(id::SiteAddressT), site);
    EXPECT_EQ(Main().text(id::IPnumberT), ip);
  }
  void ExpectFieldsEmpty() { ExpectFieldsKept("", ""); }
  std::string Bytes() const { return test::ReadBytes(hosts); }

  std::unique_ptr<test::Program> p;
  std::string hosts;
};

TEST(AddEntry, AnEmptyOrSpaceOnlyFieldStopsBeforeTheFileIsTouched) {
  const struct {
    const char* site;
    const char* ip;
  } cases[] = {{"", "10.0.0.1"}, {"server1", ""}, {"   ", "10.0.0.1"}, {"server1", " "}, {"", ""}};
  for (const auto& c : cases) {
    Session s("");
    // A missing file: any attempt to open it would show FileNotFound's box, which is not expected.
    s.p->main.SetHostFile(s.p->dir.file("missing"));
    s.Type(c.site, c.ip);
    s.p->messageBox.expect(test::kFieldsEmpty, mb::kStopOk, test::kAppTitle);
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    s.ExpectFieldsKept(c.site, c.ip);
    EXPECT_FALSE(test::Exists(s.p->dir.file("missing")));
  }
}

TEST(AddEntry, AFieldOfMoreThanOneLineOrWithAControlByteIsRefusedAndNothingWritten) {
  const struct {
    const char* name;
    std::string text;  // put into the site address, then into the IP number
    bool refused;
    std::string written = "";  // the names a site address that is a single line is written as
  } cases[] = {
      {"CR LF in the middle", "a\r\n127.6.6.6 evil.test", true},
      {"LF in the middle", "a\n127.6.6.6 evil.test", true},
      {"CR in the middle", "a\r127.6.6.6 evil.test", true},
      {"CR LF at the end", "evil.test\r\n", true},
      {"LF at the end", "evil.test\n", true},
      {"CR at the start", "\revil.test", true},
      {"LF at the start", "\nevil.test", true},
      {"byte 1", "evil\x01test", true},
      {"byte 31 at the end", "evil.test\x1f", true},
      {"DEL", "evil\x7ftest", true},
      {"vertical tab", "\vevil.test", true},
      {"form feed", "evil.test\f", true},
      {"TAB at the start", "\tok.test", false, "ok.test"},
      {"TAB in the middle", "ok\ttest", false, "ok test"},
      {"TAB at the end", "ok.test\t", false, "ok.test"},
      {"space and high bytes", "ok büßé", false, "ok xn--bss-dma6g xn--b-qfa4a0e"},
  };
  const std::string file = "127.0.0.1 localhost\r\n";
  for (const auto& c : cases) {
    for (const bool inSite : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (inSite ? ", site address" : ", IP number"));
      Session s(file);
      const std::string site = inSite ? c.text : "server1";
      const std::string ip = inSite ? "10.0.0.1" : c.text;
      s.Type(site, ip);
      // A single line is still no IP number: the next check refuses it.
      const char* box = c.refused ? test::kNotSingleLine : inSite ? nullptr : test::kNotIpNumber;
      if (box) {
        s.p->messageBox.expect(box, mb::kStopOk, test::kAppTitle);
      } else {
        s.ExpectAdded();
      }
      s.Add();
      EXPECT_TRUE(s.p->messageBox.done());
      if (box) {
        EXPECT_EQ(s.Bytes(), file);
        s.ExpectFieldsKept(site, ip);
      } else {
        EXPECT_EQ(s.Bytes(), file + ip + " " + c.written + "\r\n");
        s.ExpectFieldsEmpty();
      }
    }
  }
}

// Every byte, as a field cannot hold a NUL: only the control bytes other than TAB are refused.
TEST(AddEntry, EveryControlByteButTabAndNoOtherByteMakesAFieldMoreThanOneLine) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool control = b < 0x20 || b == 0x7f;
    EXPECT_EQ(hosts::IsSingleLine(std::string("a") + c + "b"), !control || c == '\t') << b;
  }
  EXPECT_TRUE(hosts::IsSingleLine(""));
}

// An IPv6 address written out in full: longer than the 25 characters of the field buffer.
const std::string long39 = "2001:0db8:0000:0000:0000:0000:0000:0001";

TEST(AddEntry, AppendsTheTrimmedEntryWithTheFilesOwnLineEndThenEmptiesTheFields) {
  const struct {
    const char* name;
    std::string file, ip, appended;
  } cases[] = {
      {"empty file", "", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"CR LF", "127.0.0.1 localhost\r\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"LF", "127.0.0.1 localhost\n::1 localhost\n", "10.0.0.1", "10.0.0.1 server1\n"},
      {"CR", "127.0.0.1 localhost\r::1 localhost\r", "10.0.0.1", "10.0.0.1 server1\r"},
      {"mixed", "127.0.0.1 localhost\r\n::1 localhost\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"one unterminated line", "127.0.0.1 localhost", "10.0.0.1", "\r\n10.0.0.1 server1\r\n"},
      {"unterminated CR LF", "a b\r\nc d", "10.0.0.1", "\r\n10.0.0.1 server1\r\n"},
      {"unterminated LF", "a b\nc d", "10.0.0.1", "\n10.0.0.1 server1\n"},
      {"unterminated CR", "a b\rc d", "10.0.0.1", "\r10.0.0.1 server1\r"},
      {"blank last line", "a b\r\n\r\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      // Lines that look alike but are no duplicate of 10.0.0.1.
      {"longer number", "10.0.0.10 server2\r\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"tab instead of space", "10.0.0.1\tserver1\r\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"no space", "10.0.0.1\r\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"only trailing spaces", "10.0.0.1   \r\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"comment", "# 10.0.0.1 server1\r\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"same site, other number, commented out", "#10.0.0.2 server1\r\n", "10.0.0.1", "10.0.0.1 server1\r\n"},
      {"case differs", "fe80::abc x\r\n", "FE80::ABC", "FE80::ABC server1\r\n"},
      {"number longer than the field buffer", long39 + " x\r\n", long39, long39 + " server1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(c.file);
    s.Type("  server1  ", " " + c.ip + " ");
    s.ExpectAdded();
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    EXPECT_EQ(s.Bytes(), c.file + c.appended);
    s.ExpectFieldsEmpty();
  }
}

TEST(AddEntry, ALineStartingWithTheNumberAsksAndNoChangesNothing) {
  const struct {
    const char* name;
    std::string file, ip;
  } cases[] = {
      {"CR LF", "127.0.0.1 localhost\r\n10.0.0.1 other\r\n", "10.0.0.1"},
      {"LF, after the first line", "127.0.0.1 localhost\n::1 x\n10.0.0.1 other\n", "10.0.0.1"},
      {"CR", "127.0.0.1 localhost\r10.0.0.1 other\r", "10.0.0.1"},
      {"mixed, unterminated", "a b\r\nc d\ne f\r10.0.0.1 other", "10.0.0.1"},
      {"leading spaces", "   10.0.0.1 other\r\n", "10.0.0.1"},
      {"spaces before the name", "10.0.0.1      other\r\n", "10.0.0.1"},
      // The buffer keeps "2001:db8:aaaa:bbbb:ccc::1" of the line's longer field.
      {"first 25 characters of a longer field", "2001:db8:aaaa:bbbb:ccc::1234 x\r\n", "2001:db8:aaaa:bbbb:ccc::1"},
      {"same case", "FE80::ABC x\r\n", "FE80::ABC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(c.file);
    s.Type("server1", c.ip);
    s.p->messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kNo);
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    EXPECT_EQ(s.Bytes(), c.file);
    s.ExpectFieldsKept("server1", c.ip);
    EXPECT_TRUE(s.Main().visible());
    EXPECT_FALSE(s.p->EditorLoaded());
  }
}

TEST(AddEntry, YesShowsTheEditorAndOnlyHidesTheMainWindowWhichComesBackWithItsFields) {
  const std::string file = "127.0.0.1 localhost\n10.0.0.1 server1\n";
  Session s(file);
  s.Type(" other ", "10.0.0.1");
  s.p->messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kYes);
  s.Add();
  EXPECT_TRUE(s.p->messageBox.done());
  EXPECT_EQ(s.Bytes(), file);
  ASSERT_TRUE(s.p->EditorLoaded());
  EXPECT_TRUE(s.p->EditorWindow().visible());
  EXPECT_EQ(s.p->directEdit.FilePath(), s.hosts);
  ASSERT_TRUE(s.p->MainLoaded());
  EXPECT_FALSE(s.Main().visible());

  s.p->EditorWindow().click(app::direct_edit_ids::Exit);
  EXPECT_TRUE(s.Main().visible());
  s.ExpectFieldsKept(" other ", "10.0.0.1");
  EXPECT_EQ(s.Bytes(), file);
}

TEST(AddEntry, WithNoPathKnownCallsFileNotFoundThenASecondAddAdds) {
  test::Program p;
  p.messageBox.expect(test::kStartupText, mb::kOkOnly, test::kAppTitle);
  p.dialogs.cancel();
  p.Start();
  ASSERT_EQ(p.main.HostFile(), "");
  const std::string hosts = p.dir.file("hosts");
  test::WriteBytes(hosts, "127.0.0.1 localhost\r\n");
  auto& w = p.MainWindow();
  w.type(id::SiteAddressT, "server1");
  w.type(id::IPnumberT, "10.0.0.1");

  p.messageBox.expect(test::kNotFoundText, mb::kOkOnly, test::kAppTitle);
  p.dialogs.choose(hosts);
  w.click(id::ActionButton);
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_EQ(test::ReadBytes(hosts), "127.0.0.1 localhost\r\n");
  EXPECT_EQ(w.text(id::SiteAddressT), "server1");

  p.messageBox.expect(test::kSiteAdded, mb::kOkOnly, test::kSiteAddedTitle);
  w.click(id::ActionButton);
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_EQ(test::ReadBytes(hosts), "127.0.0.1 localhost\r\n10.0.0.1 server1\r\n");
  EXPECT_EQ(w.text(id::SiteAddressT), "");
  EXPECT_EQ(w.text(id::IPnumberT), "");
}

TEST(AddEntry, AFileThatCannotBeReadCallsFileNotFound) {
  // A folder is no file at all: it gets a box of its own, without the browse.
  for (const bool directory : {false, true}) {
    Session s("");
    s.p->main.SetHostFile(directory ? s.p->dir.path() : s.p->dir.file("missing"));
    s.Type("server1", "10.0.0.1");
    if (directory) {
      s.p->messageBox.expect(test::NotAFile(s.p->dir.path()), mb::kStopOk, test::kAppTitle);
    } else {
      s.p->messageBox.expect(test::kNotFoundText, mb::kOkOnly, test::kAppTitle);
      s.p->dialogs.cancel();
    }
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    s.ExpectFieldsKept("server1", "10.0.0.1");
  }
}

TEST(AddEntry, AReadOnlyFileGetsTheCannotWriteMessageAndKeepsItsBytes) {
  const std::string file = "127.0.0.1 localhost\r\n";
  Session s(file);
  ASSERT_EQ(s.p->realFiles.setAttributes(s.hosts, platform::attr::kReadOnly), FileError::None);
  s.Type("server1", "10.0.0.1");
  s.p->messageBox.expect(test::kAddCannotWrite, mb::kStopOk, test::kAppTitle);
  s.Add();
  EXPECT_TRUE(s.p->messageBox.done());
  EXPECT_EQ(s.Bytes(), file);
  s.ExpectFieldsKept("server1", "10.0.0.1");

  // A duplicate still gets its question; neither answer needs to write.
  s.Type("server1", "127.0.0.1");
  s.p->messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kNo);
  s.Add();
  EXPECT_TRUE(s.p->messageBox.done());
  EXPECT_EQ(s.Bytes(), file);
}

TEST(AddEntry, AFailedOpenForAppendingIsToldApartByItsCause) {
  const struct {
    FileError error;
    bool missing;  // FileNotFound's message and browse, rather than the cannot-write message
  } cases[] = {
      {FileError::AccessDenied, false}, {FileError::SharingViolation, false}, {FileError::Other, false},
      {FileError::NotFound, true},      {FileError::PathNotFound, true},
  };
  // A file held past every wait is in use; it is there, so no browse.
  const std::string file = "127.0.0.1 localhost\r\n";
  for (const auto& c : cases) {
    for (const bool duplicate : {false, true}) {
      test::RealFiles real;
      test::FaultyFiles faulty(real);
      faulty.failEvery = Op::OpenAppend;
      faulty.openError = c.error;
      Session s(file, &faulty);
      s.Type("server1", duplicate ? "127.0.0.1" : "10.0.0.1");
      if (duplicate) {
        s.p->messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kNo);
      } else if (c.missing) {
        s.p->messageBox.expect(test::kNotFoundText, mb::kOkOnly, test::kAppTitle);
        s.p->dialogs.cancel();
      } else {
        s.p->messageBox.expect(c.error == FileError::SharingViolation ? test::kHostsInUse : test::kAddCannotWrite,
                               mb::kStopOk, test::kAppTitle);
      }
      s.Add();
      EXPECT_TRUE(s.p->messageBox.done()) << static_cast<int>(c.error) << " duplicate " << duplicate;
      EXPECT_EQ(s.Bytes(), file);
      s.ExpectFieldsKept("server1", duplicate ? "127.0.0.1" : "10.0.0.1");
    }
  }
}

// Counts the files the handler opened and closed in the steps logged from `from` on.
void ExpectEveryOpenClosed(const test::FaultyFiles& faulty, std::size_t from) {
  int opened = 0, closed = 0;
  for (std::size_t i = from; i < faulty.log.size(); ++i) {
    const Op op = faulty.log[i];
    const bool failed = static_cast<int>(i) == faulty.failAt;
    if ((op == Op::OpenRead || op == Op::OpenAppend) && !failed) ++opened;
    if (op == Op::Close) ++closed;
  }
  EXPECT_EQ(opened, closed);
}

// An Add of 10.0.0.1 server1 to `file`, with the step `run` names failing: the file stays whole
// and the box says why, or the line is added.
void AddFailing(const std::string& file, test::StepRun& run) {
  const std::string added = file + "10.0.0.1 server1\r\n";
  test::RealFiles real;
  test::FaultyFiles faulty(real);
  Session s(file, &faulty);
  const auto from = faulty.log.size();
  run.begin(faulty);
  s.Type("server1", "10.0.0.1");
  bool adds = true;
  if (run.failing()) {
    switch (run.failing()->op) {
      case Op::OpenRead:
        s.p->messageBox.expect(test::kNotFoundText, mb::kOkOnly, test::kAppTitle);
        s.p->dialogs.cancel();
        adds = false;
        break;
      case Op::Read:
        s.p->messageBox.expect(test::kReadFailed, mb::kStopOk, test::kAppTitle);
        adds = false;
        break;
      case Op::OpenAppend:
        s.p->messageBox.expect(test::kAddCannotWrite, mb::kStopOk, test::kAppTitle);
        adds = false;
        break;
      case Op::Size:
      case Op::Write:
      case Op::Flush:
        s.p->messageBox.expect(test::kNotAdded, mb::kStopOk, test::kAppTitle);
        adds = false;
        break;
      default:
        break;  // a failed close comes after the line is on the disk
    }
  }
  if (adds) s.ExpectAdded();
  s.Add();
  EXPECT_TRUE(s.p->messageBox.done());
  EXPECT_EQ(s.Bytes(), adds ? added : file);
  if (adds) {
    s.ExpectFieldsEmpty();
  } else {
    s.ExpectFieldsKept("server1", "10.0.0.1");
  }
  ExpectEveryOpenClosed(faulty, from);
}

// The file steps of an Add of 10.0.0.1 server1 to `file` that works.
std::vector<Op> StepsOfAnAdd(const std::string& file) {
  return test::EachStep([&](test::StepRun& run) { AddFailing(file, run); }).steps();
}

TEST(AddEntry, EachFailingStepLeavesTheFileWholeAndSaysSo) {
  const std::string file = "127.0.0.1 localhost\r\n";
  const test::EachStep add([&](test::StepRun& run) { AddFailing(file, run); });
  for (const Op op : {Op::OpenRead, Op::Read, Op::OpenAppend, Op::Size, Op::Write, Op::Flush, Op::Close})
    EXPECT_NE(std::find(add.steps().begin(), add.steps().end(), op), add.steps().end()) << test::ToString(op);
  add.fail();
}

TEST(AddEntry, AFailedWriteThatCannotBeCutBackStillSaysTheEntryWasNotAdded) {
  const std::string file = "a b\r\n";
  const auto steps = StepsOfAnAdd(file);
  const auto write = std::find(steps.begin(), steps.end(), Op::Write) - steps.begin();
  test::RealFiles real;
  test::FaultyFiles faulty(real);
  Session s(file, &faulty);
  faulty.failAt = static_cast<int>(faulty.log.size() + static_cast<std::size_t>(write));
  faulty.failEvery = Op::Truncate;
  s.Type("server1", "10.0.0.1");
  s.p->messageBox.expect(test::kNotAdded, mb::kStopOk, test::kAppTitle);
  s.Add();
  EXPECT_TRUE(s.p->messageBox.done());
  // The half that the failed write left is beyond repair here; the user is not told it was added.
  EXPECT_EQ(s.Bytes(), file + std::string("10.0.0.1 server1\r\n").substr(0, 9));
  s.ExpectFieldsKept("server1", "10.0.0.1");
}

TEST(AddEntry, TheScanStopsAtTheFirstMatch) {
  std::string filler;
  while (filler.size() < 3 * 64 * 1024) filler += "192.168.10.20 filler.example\r\n";
  const struct {
    const char* name;
    std::string file;
    bool onlyFirstBlock;
  } cases[] = {
      {"match first", "10.0.0.1 first\r\n" + filler, true},
      {"match last", filler + "10.0.0.1 last\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::RealFiles real;
    test::FaultyFiles faulty(real);
    Session s(c.file, &faulty);
    const auto from = faulty.log.size();
    s.Type("server1", "10.0.0.1");
    s.p->messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kNo);
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    const auto reads =
        std::count(faulty.log.begin() + static_cast<std::ptrdiff_t>(from), faulty.log.end(), Op::Read);
    if (c.onlyFirstBlock) {
      EXPECT_EQ(reads, 1);
    } else {
      EXPECT_GT(reads, 3);
    }
  }
}

TEST(AddEntry, ANumberNoResolverReadsOrACommentSignInTheSiteIsRefusedBeforeTheFileIsOpened) {
  const struct {
    const char* site;
    const char* ip;
    const char* box;
  } cases[] = {
      {"mysite.test", "not-an-ip", test::kNotIpNumber},
      {"mysite.test", "256.1.1.1", test::kNotIpNumber},
      {"mysite.test", "10.0.0", test::kNotIpNumber},
      {"mysite.test", "fe80::1%1", test::kNotIpNumber},
      {"mysite.test", "10.0.0.1 other.test", test::kNotIpNumber},  // the names belong in the site address
      {"mysite.test", "\t10.0.0.1", test::kNotIpNumber},          // only spaces are trimmed
      {"bad#site.test", "10.0.0.1", test::kCommentSign},
      {"mysite.test # mine", " 10.0.0.1 ", test::kCommentSign},
      {"#", "::1", test::kCommentSign},
      {"bad#site.test", "not-an-ip", test::kNotIpNumber},  // the number is checked first
  };
  const std::string file = "127.0.0.1 localhost\r\n10.0.0.1 taken.test\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.site) + " / " + c.ip);
    test::RealFiles real;
    test::FaultyFiles faulty(real);
    Session s(file, &faulty);
    const auto steps = faulty.log.size();
    s.Type(c.site, c.ip);
    s.p->messageBox.expect(c.box, mb::kStopOk, test::kAppTitle);
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    EXPECT_EQ(faulty.log.size(), steps) << "the file was opened";
    EXPECT_EQ(s.Bytes(), file);
    s.ExpectFieldsKept(c.site, c.ip);
  }
}

TEST(AddEntry, IPv6NumbersAndSeveralNamesAreAddedOneSpaceApart) {
  const struct {
    const char* site;
    const char* ip;
    const char* written;
  } cases[] = {
      {"router.test", "fe80::1", "router.test"},
      {"v6.test", "2001:db8::1", "v6.test"},
      {"mapped.test", "::ffff:1.2.3.4", "mapped.test"},
      {"ads.example", "0.0.0.0", "ads.example"},
      {"www.mysite.test mysite.test", "10.0.0.1", "www.mysite.test mysite.test"},
      {"www.mysite.test\tmysite.test", "10.0.0.2", "www.mysite.test mysite.test"},
      {"a.test   b.test \t c.test", "10.0.0.3", "a.test b.test c.test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    Session s("127.0.0.1 localhost\r\n");
    s.Type(c.site, c.ip);
    s.ExpectAdded();
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    EXPECT_EQ(s.Bytes(), std::string("127.0.0.1 localhost\r\n") + c.ip + " " + c.written + "\r\n");
    s.ExpectFieldsEmpty();
  }
}

// Yes, then what the editor shows: the line the scan stopped at, selected and in the edit field.
void ExpectYesOpensOnLine(const std::string& file, std::size_t line, const std::string& text) {
  Session s(file);
  s.Type("other.test", "10.0.0.1");
  s.p->messageBox.expect(test::kEntryExists, mb::kStopYesNoDefaultNo, test::kEntryExistsTitle, mb::kYes);
  s.Add();
  EXPECT_TRUE(s.p->messageBox.done());
  ASSERT_TRUE(s.p->EditorLoaded());
  auto& editor = s.p->EditorWindow();
  EXPECT_EQ(editor.listSelection(app::direct_edit_ids::List1), line);
  EXPECT_EQ(s.p->directEdit.SelectedIndex, line);
  EXPECT_EQ(editor.text(app::direct_edit_ids::Text1), text);
  EXPECT_FALSE(s.Main().visible());
  s.ExpectFieldsKept("other.test", "10.0.0.1");
  EXPECT_EQ(s.Bytes(), file);
}

TEST(AddEntry, YesOpensTheEditorOnTheLineTheScanMatched) {
  // A line of 65,535 bytes puts its CR at the end of the scan's first read and its LF in the next.
  const std::string acrossReads = std::string(65535, 'a') + "\r\n";
  ASSERT_EQ(acrossReads.size(), hosts::kScanBufferSize + 1);
  const struct {
    const char* name;
    std::string file;
    std::size_t line;
    std::string text;
  } cases[] = {
      {"first line", "10.0.0.1 first\r\n10.0.0.1 second\r\n", 0, "10.0.0.1 first"},
      {"blank lines before", "\r\n\r\n127.0.0.1 a\r\n\r\n10.0.0.1 b\r\n", 4, "10.0.0.1 b"},
      {"LF then CR is two ends", "a b\n\r10.0.0.1 x", 2, "10.0.0.1 x"},
      {"CR alone", "a b\rc d\r10.0.0.1 x\r", 2, "10.0.0.1 x"},
      {"mixed, the last without an end", "a\r\nb\nc\r   10.0.0.1  x", 3, "   10.0.0.1  x"},
      {"comma and comment lines", "# a, b\r\n, \r\n#10.0.0.1 no\r\n10.0.0.1 x\r\n", 3, "10.0.0.1 x"},
      {"CR LF across two reads", acrossReads + "10.0.0.1 x\r\n", 1, "10.0.0.1 x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectYesOpensOnLine(c.file, c.line, c.text);
  }
}

TEST(AddEntry, YesOpensTheEditorOnTheMillionthLine) {
  constexpr std::size_t kLines = 1'000'000;
  std::string file;
  file.reserve(kLines * 32);
  char line[64];
  for (std::size_t i = 0; i + 1 < kLines; ++i) {
    const int n = std::snprintf(line, sizeof line, "0.0.0.0 ad%zu.example.com\n", i);
    file.append(line, static_cast<std::size_t>(n));
  }
  file += "10.0.0.1 last.example.com\n";
  ExpectYesOpensOnLine(file, kLines - 1, "10.0.0.1 last.example.com");
}

TEST(AddEntry, ANameThatIsNoHostNameOrHasNoAsciiFormIsRefusedWithItsOwnBox) {
  const std::string long64 = std::string(64, 'a') + ".test";
  const struct {
    std::string site;
    std::string text;
  } cases[] = {
      {"https://www.example.com/page",
       test::WebAddressText("https://www.example.com/page", "www.example.com")},
      {"www.example.com/page", test::WebAddressText("www.example.com/page", "www.example.com")},
      {"ok.test http:///", test::WebAddressText("http:///", "www.example.com")},
      {"a..b", test::NotHostNameText("a..b", test::kEmptyLabelWhy)},
      {"-a.test", test::NotHostNameText("-a.test", test::kHyphenWhy)},
      {"a*b.test", test::NotHostNameText("a*b.test", test::kCharacterWhy)},
      {long64, test::NotHostNameText(long64, test::kLongLabelWhy)},
      {std::string(127, 'a') + "." + std::string(63, 'b') + "x",
       test::NotHostNameText(std::string(127, 'a') + "." + std::string(63, 'b') + "x", test::kLongLabelWhy)},
      {"\t", test::kNoName},
      {"1.2.3.4", test::IpNumberAsNameText("1.2.3.4")},
      {"www.test 10.0.0.2", test::IpNumberAsNameText("10.0.0.2")},
      {std::string(254, 'a'), test::NotHostNameText(std::string(254, 'a'), test::kLongLabelWhy)},
      {"a\xc2\x81"
       "b.test",
       test::NoAsciiFormText("a\xc2\x81"
                             "b.test")},
  };
  const std::string file = "127.0.0.1 localhost\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    Session s(file);
    s.Type(c.site, "10.0.0.1");
    s.p->messageBox.expect(c.text, mb::kStopOk, test::kAppTitle);
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    EXPECT_EQ(s.Bytes(), file);
    s.ExpectFieldsKept(c.site, "10.0.0.1");
  }
}

TEST(AddEntry, AnInternationalNameIsWrittenInItsAsciiFormAndTwelveNamesAsTwoLines) {
  std::string twelve;
  for (int i = 1; i <= 12; ++i) (twelve += 'n') += std::to_string(i) + ".test ";
  const std::string name253 =
      std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(61, 'd');
  const struct {
    std::string site;
    std::string written;
  } cases[] = {
      {"bücher.test", "10.0.0.1 xn--bcher-kva.test\r\n"},
      {"пример.рф 例え.テスト", "10.0.0.1 xn--e1afmkfd.xn--p1ai xn--r8jz45g.xn--zckzah\r\n"},
      {"www.test MÜNCHEN.de",
       "10.0.0.1 www.test xn--mnchen-3ya.de\r\n"},
      {twelve,
       "10.0.0.1 n1.test n2.test n3.test n4.test n5.test n6.test n7.test n8.test n9.test\r\n"
       "10.0.0.1 n10.test n11.test n12.test\r\n"},
      // Both forms of a name with a sharp s, the one Windows asks for and the one browsers ask for,
      // each one of the nine on its line.
      {"straße.test",
       "10.0.0.1 strasse.test xn--strae-oqa.test\r\n"},
      {"n1.test n2.test n3.test n4.test n5.test n6.test n7.test n8.test straße.test",
       "10.0.0.1 n1.test n2.test n3.test n4.test n5.test n6.test n7.test n8.test strasse.test\r\n"
       "10.0.0.1 xn--strae-oqa.test\r\n"},
      {name253 + ".", "10.0.0.1 " + name253 + ".\r\n"},  // the final dot does not count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    Session s("127.0.0.1 localhost\r\n");
    s.Type(c.site, "10.0.0.1");
    s.ExpectAdded();  // one box for the whole append
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    EXPECT_EQ(s.Bytes(), "127.0.0.1 localhost\r\n" + c.written);
    s.ExpectFieldsEmpty();
  }
}

TEST(AddEntry, AnEarlierLineForTheNameIsNamedAndYesOpensTheEditorOnIt) {
  const std::string file = "127.0.0.1 localhost\r\n# 10.0.0.3 alpha.test\r\n10.0.0.1 www.test ALPHA.test\r\n";
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    Session s(file);
    s.Type("beta.test alpha.test", "10.0.0.99");
    s.p->messageBox.expect(test::EarlierLineText(3, "10.0.0.1 www.test ALPHA.test", "alpha.test"),
                           mb::kExclamationYesNoDefaultNo, test::kSiteAddedTitle, yes ? mb::kYes : mb::kNo);
    s.Add();
    EXPECT_TRUE(s.p->messageBox.done());
    // Written all the same, and the fields emptied as after a success.
    EXPECT_EQ(s.Bytes(), file + "10.0.0.99 beta.test alpha.test\r\n");
    s.ExpectFieldsEmpty();
    EXPECT_EQ(s.p->EditorLoaded(), yes);
    EXPECT_EQ(s.Main().visible(), !yes);
    if (!yes) continue;
    auto& editor = s.p->EditorWindow();
    EXPECT_TRUE(editor.visible());
    EXPECT_EQ(editor.listSelection(app::direct_edit_ids::List1), 2u);
    EXPECT_EQ(editor.text(app::direct_edit_ids::Text1), "10.0.0.1 www.test ALPHA.test");
    // Exit brings the main window back with its fields as they were left: empty.
    editor.click(app::direct_edit_ids::Exit);
    EXPECT_TRUE(s.Main().visible());
    s.ExpectFieldsEmpty();
  }
}

}  // namespace
}  // namespace rs
