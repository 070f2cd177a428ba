// Start-up as a person sees it: the remembered path, or the box and the open-file dialog first.
#include <gtest/gtest.h>

#include "Driver.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;

// Google Test builds a fresh fixture for each test, so no test sees another's folder or hosts
// file. The remembered path is not part of it: each test sets or removes that itself before
// constructing Program.
class Startup : public ::testing::Test {
 protected:
  TempDir dir;
  // Must stay declared after dir: members are initialised in declaration order, and this
  // initialiser calls dir.File.
  std::string hosts = dir.File("hosts", "127.0.0.1 localhost\r\n");
};

TEST_F(Startup, RememberedPathGoesIntoTheHiddenFieldAndTheVersionIntoTheCaption) {
  setting::Write(hosts);
  Program program(dir.path());
  HWND main = program.MainWindow();

  EXPECT_EQ(Text(main), test::kVersionCaption);
  HWND hostsField = Item(main, ids::HostsFile), windowsField = Item(main, ids::Text1);
  EXPECT_EQ(Text(hostsField), hosts);
  EXPECT_EQ(Text(windowsField), WindowsDirectory());
  EXPECT_FALSE(IsWindowVisible(hostsField));
  EXPECT_FALSE(IsWindowVisible(windowsField));
  EXPECT_EQ(Text(Item(main, ids::SiteAddressT)), "");
  EXPECT_EQ(Text(Item(main, ids::IPnumberT)), "");
  // Comparing the whole list also fails on an extra box or dialog, not just on a missing main
  // window.
  EXPECT_EQ(program.VisibleWindows(), std::vector<HWND>{main}) << "nothing is asked";
}

TEST_F(Startup, WithoutPathTheBoxComesFirstThenTheChoiceIsStored) {
  setting::Remove();
  Program program(dir.path());

  HWND box = program.Dialog(test::kAppTitle);
  MessageBoxView view = ReadMessageBox(box);
  EXPECT_EQ(view.text, test::kStartupText);
  EXPECT_EQ(view.buttons, std::vector<int>{IDOK});
  EXPECT_EQ(program.VisibleWindows(), std::vector<HWND>{box}) << "the main window waits for the box";
  Answer(box, IDOK);

  // The dialog is looked up only after the box is answered, as start-up shows them one after the
  // other.
  OpenDialog open(program.Dialog("Open"));
  EXPECT_EQ(open.FileType(), test::kHostFileType);
  open.SetFileName(hosts);
  open.Ok();

  HWND main = program.MainWindow();
  EXPECT_EQ(Text(main), test::kVersionCaption);
  EXPECT_EQ(Text(Item(main, ids::HostsFile)), hosts);
  auto stored = setting::Read();
  // Stops the test here when nothing was stored, before stored is dereferenced.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
  // The NUL is appended as a char, so it counts: a 10-character path must be stored as 11 bytes.
  EXPECT_EQ(stored->bytes, hosts + '\0') << "the text and its terminating NUL";
}

TEST_F(Startup, CancelLeavesTheCaptionTheFieldAndTheRegistryAlone) {
  setting::Remove();
  Program program(dir.path());
  Answer(program.Dialog(test::kAppTitle), IDOK);
  OpenDialog(program.Dialog("Open")).Cancel();

  HWND main = program.MainWindow();
  // The caption is still the bare title, without the version that a known path brings.
  EXPECT_EQ(Text(main), test::kAppTitle);
  EXPECT_EQ(Text(Item(main, ids::HostsFile)), "");
  EXPECT_FALSE(setting::KeyExists()) << "reading the setting never creates its key";
}

}  // namespace
}  // namespace rs::e2e
