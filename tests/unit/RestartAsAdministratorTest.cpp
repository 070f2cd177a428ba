// Add refused by the hosts file: when administrator rights would let it through (access denied, the
// file not read-only, the token limited), Add offers to start the program again with them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::ravelstone_ids;
namespace mb = platform::mb;
using platform::FileError;
using platform::RunAsResult;
using platform::TokenElevation;
using Op = test::FaultyFiles::Op;

constexpr const char* kHosts = "127.0.0.1 localhost\r\n";

enum class Refusal { AccessDenied, ReadOnly, SharingViolation, Other };

struct Case {
  const char* name;
  TokenElevation token;
  Refusal refusal;
  std::optional<int> answer;                  // the question's answer; nothing: no question asked
  RunAsResult runAs = RunAsResult::Started;   // the system's prompt, after Yes
  bool cannotWriteBox = true;                 // the refusal's own box at the end
  bool ends = false;
};

constexpr Case kCases[] = {
    // Only here does Add ask.
    {"limited, denied, No", TokenElevation::Limited, Refusal::AccessDenied, mb::kNo},
    {"limited, denied, Yes", TokenElevation::Limited, Refusal::AccessDenied, mb::kYes, RunAsResult::Started,
     false, true},
    {"limited, denied, Yes, prompt declined", TokenElevation::Limited, Refusal::AccessDenied, mb::kYes,
     RunAsResult::Cancelled, false},
    {"limited, denied, Yes, restart fails", TokenElevation::Limited, Refusal::AccessDenied, mb::kYes,
     RunAsResult::Failed},
    // Rights would change nothing: today's box alone.
    {"limited, read-only", TokenElevation::Limited, Refusal::ReadOnly, std::nullopt},
    {"limited, held by another program", TokenElevation::Limited, Refusal::SharingViolation, std::nullopt},
    {"limited, other error", TokenElevation::Limited, Refusal::Other, std::nullopt},
    {"full, denied", TokenElevation::Full, Refusal::AccessDenied, std::nullopt},
    {"full, read-only", TokenElevation::Full, Refusal::ReadOnly, std::nullopt},
    {"full, other error", TokenElevation::Full, Refusal::Other, std::nullopt},
    {"default, denied", TokenElevation::Default, Refusal::AccessDenied, std::nullopt},
    {"default, read-only", TokenElevation::Default, Refusal::ReadOnly, std::nullopt},
    {"default, held by another program", TokenElevation::Default, Refusal::SharingViolation, std::nullopt},
};

TEST(RestartAsAdministrator, AddAsksOnlyWhenRightsWouldLetTheWriteThrough) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ProgramOnFaultyFiles f;
    test::WriteBytes(f.hosts, kHosts);
    f.p.elevation.type = c.token;
    f.p.elevation.runAs = c.runAs;
    switch (c.refusal) {
      case Refusal::ReadOnly: f.real.setAttributes(f.hosts, platform::attr::kReadOnly); break;
      case Refusal::AccessDenied: f.faulty.openError = FileError::AccessDenied; break;
      case Refusal::SharingViolation: f.faulty.openError = FileError::SharingViolation; break;
      case Refusal::Other: f.faulty.openError = FileError::Other; break;
    }
    if (c.refusal != Refusal::ReadOnly) f.faulty.failEvery = Op::OpenAppend;
    f.p.Remember(f.hosts);
    f.p.Start();
    auto& w = f.p.MainWindow();
    w.type(id::SiteAddressT, "site.test");
    w.type(id::IPnumberT, "10.0.0.1");

    if (c.answer)
      f.p.messageBox.expect(test::kRestartAsAdministrator, mb::kExclamationYesNoDefaultNo, test::kAppTitle,
                            *c.answer);
    // A file held past the waits is in use, not unwritable: rights would not help there either.
    if (c.cannotWriteBox)
      f.p.messageBox.expect(c.refusal == Refusal::SharingViolation ? test::kHostsInUse : test::kAddCannotWrite,
                            mb::kStopOk, test::kAppTitle);
    w.click(id::ActionButton);

    EXPECT_TRUE(f.p.messageBox.done());
    const bool restarted = c.answer == mb::kYes;
    ASSERT_EQ(f.p.elevation.restarts.size(), restarted ? 1u : 0u);
    if (restarted) {
      EXPECT_EQ(f.p.elevation.restarts[0], f.p.MainWindow().handle()) << "the prompt's owner";
    }
    EXPECT_EQ(f.p.windows.ended, c.ends);
    EXPECT_EQ(f.Bytes(), kHosts) << "nothing written";
    EXPECT_TRUE(f.p.dialogs.opened.empty()) << "no browse for a file that is there";
    if (!c.ends) {
      EXPECT_EQ(w.text(id::SiteAddressT), "site.test");
      EXPECT_EQ(w.text(id::IPnumberT), "10.0.0.1");
    }
  }
}

// A restart would throw the editor's unsaved list away: Save only says it cannot write.
TEST(RestartAsAdministrator, SaveToFileNeverAsks) {
  test::ProgramOnFaultyFiles f;
  test::WriteBytes(f.hosts, kHosts);
  f.p.elevation.type = TokenElevation::Limited;
  auto& editor = f.p.OpenEditor(f.hosts);
  editor.type(app::direct_edit_ids::Text1, "10.0.0.2 changed.test");
  editor.click(app::direct_edit_ids::Enter);
  f.faulty.failEvery = Op::CreateNew;
  f.faulty.openError = FileError::AccessDenied;
  f.p.messageBox.expect(test::kSaveCannotWrite, mb::kStopOk, test::kAppTitle);
  editor.click(app::direct_edit_ids::SaveChange);
  EXPECT_TRUE(f.p.messageBox.done());
  EXPECT_TRUE(f.p.elevation.restarts.empty());
  EXPECT_FALSE(f.p.windows.ended);
  EXPECT_EQ(f.Bytes(), kHosts);
}

}  // namespace
}  // namespace rs
