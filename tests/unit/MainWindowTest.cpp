// The start-up sequence, the three browses and the main window's simple commands, as transcripts.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/Layouts.h"
#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::ravelstone_ids;
using platform::mb::kOkOnly;

// GoogleTest builds a new fixture object for each test, so every test begins with its own program
// state. A test that needs a second start under other conditions declares another Program in its
// body.
class MainWindow : public ::testing::Test {
 protected:
  test::Program p;
};

TEST_F(MainWindow, StartWithARememberedPathAsksNothing) {
  // The path has to be stored before Start, because the start-up sequence decides from it whether
  // to ask.
  p.Remember("D:\\NET\\hosts");
  p.Start();
  auto& w = p.MainWindow();
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(w.caption(), test::kVersionCaption);
  EXPECT_EQ(w.text(id::HostsFile), "D:\\NET\\hosts");
  EXPECT_EQ(p.main.HostFile(), "D:\\NET\\hosts");
  EXPECT_EQ(w.text(id::Text1), p.windowsDir);
  EXPECT_EQ(p.settings.WindowsDir, p.windowsDir);
  EXPECT_TRUE(p.messageBox.shown.empty());
  EXPECT_TRUE(p.dialogs.opened.empty());
  // Zero writes: a path that was read back is not stored again, and Remember does not add to this
  // count.
  EXPECT_EQ(p.registry.setCalls, 0);
  // The Windows directory got its hosts file on the way.
  EXPECT_TRUE(test::Exists(p.windowsDir + "/hosts"));
}

TEST_F(MainWindow, StartWithNothingStoredAsksThenBrowsesAndStoresTheChoice) {
  // The null pointer skips Remember, so no value exists at all. Three spaces and an empty string
  // are stored values, yet both must count as no path.
  for (const char* stored : {static_cast<const char*>(nullptr), "   ", ""}) {
    // Each round needs its own Program. With a shared one, the path stored by the first round
    // would silence the question in the next, and opened would keep growing past one entry.
    test::Program q;
    if (stored) q.Remember(stored);
    // The answers are queued before Start, since the message and the dialog both run inside that
    // call.
    q.messageBox.expect(test::kStartupText, kOkOnly, test::kAppTitle);
    q.dialogs.choose("C:\\WINDOWS\\hosts");
    q.Start();
    ASSERT_TRUE(q.messageBox.done());
    ASSERT_EQ(q.dialogs.opened.size(), 1u);
    const auto& d = q.dialogs.opened[0];
    EXPECT_EQ(d.Filter, test::kStartupFilter);
    EXPECT_EQ(d.Flags, 4);
    EXPECT_TRUE(d.CancelError);
    EXPECT_EQ(d.InitDir, "") << "the start-up browse leaves the starting folder to the system";
    // The stored text includes its closing NUL: 16 characters of path plus 1 gives 17. The length
    // is passed explicitly because a string built from the literal alone would stop before the
    // NUL.
    EXPECT_EQ(q.StoredText(), std::string("C:\\WINDOWS\\hosts\0", 17));
    EXPECT_EQ(q.MainWindow().text(id::HostsFile), "C:\\WINDOWS\\hosts");
    EXPECT_EQ(q.MainWindow().caption(), test::kVersionCaption);
  }
}

TEST_F(MainWindow, CancelAtStartLeavesCaptionFieldAndRegistryAndAsksAgainNextTime) {
  p.messageBox.expect(test::kStartupText, kOkOnly, test::kAppTitle);
  p.dialogs.cancel();
  p.Start();
  auto& w = p.MainWindow();
  EXPECT_TRUE(w.visible());
  // The caption without the version shows that a cancelled browse ends the sequence before the
  // caption is set.
  EXPECT_EQ(w.caption(), test::kAppTitle);
  EXPECT_EQ(w.text(id::HostsFile), "");
  EXPECT_EQ(p.main.HostFile(), "");
  // Null means that no value exists, unlike a failed dialog, which leaves a stored text of one
  // NUL.
  EXPECT_EQ(p.Stored(), nullptr);
  EXPECT_EQ(p.registry.setCalls, 0);
  // The next load asks again, since nothing was stored.
  p.main.Unload();
  // The first message and cancel were used up by Start, so the second load needs its own pair.
  p.messageBox.expect(test::kStartupText, kOkOnly, test::kAppTitle);
  p.dialogs.cancel();
  p.main.Load();
  EXPECT_TRUE(p.messageBox.done());
}

TEST_F(MainWindow, FailedDialogAtStartTakesWhateverFileNameHolds) {
  p.messageBox.expect(test::kStartupText, kOkOnly, test::kAppTitle);
  // A failure is not treated as a cancel: the sequence goes on with the dialog's file name, which
  // is empty here, stores it and sets the version caption.
  p.dialogs.fail();
  p.Start();
  EXPECT_EQ(p.StoredText(), std::string("\0", 1));
  EXPECT_EQ(p.MainWindow().caption(), test::kVersionCaption);
}

TEST_F(MainWindow, StartEmptiesTheFieldsAndUsesAMissingPathUnchecked) {
  p.Remember("Z:\\nowhere\\hosts");
  p.Start();
  auto& w = p.MainWindow();
  w.type(id::SiteAddressT, "example.test");
  w.type(id::IPnumberT, "10.0.0.1");
  p.main.Unload();
  p.main.Show();
  // The window is fetched again because w was taken before the Unload.
  EXPECT_EQ(p.MainWindow().text(id::SiteAddressT), "");
  EXPECT_EQ(p.MainWindow().text(id::IPnumberT), "");
  EXPECT_EQ(p.main.HostFile(), "Z:\\nowhere\\hosts");
}

TEST_F(MainWindow, TheThreeBrowsesSideBySide) {
  p.Remember("C:\\old\\hosts");
  p.Start();
  auto& w = p.MainWindow();

  // Find host file: no message, Windows directory, short filter; Cancel changes nothing.
  p.dialogs.cancel();
  w.click(id::FindFileOpt);
  ASSERT_EQ(p.dialogs.opened.size(), 1u);
  EXPECT_EQ(p.dialogs.opened[0].Filter, test::kShortFilter);
  EXPECT_EQ(p.dialogs.opened[0].InitDir, p.windowsDir);
  EXPECT_EQ(p.dialogs.opened[0].Flags, 4);
  EXPECT_TRUE(p.dialogs.opened[0].CancelError);
  EXPECT_EQ(p.main.HostFile(), "C:\\old\\hosts");
  EXPECT_EQ(p.registry.setCalls, 0);

  // Find host file, then a choice: HostFile, the setting and the hidden field that the editor reads.
  p.dialogs.choose("D:\\NET\\hosts");
  w.click(id::FindFileOpt);
  EXPECT_EQ(p.main.HostFile(), "D:\\NET\\hosts");
  EXPECT_EQ(p.StoredText(), std::string("D:\\NET\\hosts\0", 13));
  EXPECT_EQ(w.text(id::HostsFile), "D:\\NET\\hosts");

  // FileNotFound: its own message each time, then the exact-name filter, with the last choice preset.
  for (int i = 0; i < 2; ++i) {
    p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
    p.dialogs.cancel();
    p.main.FileNotFound();
  }
  ASSERT_TRUE(p.messageBox.done());
  // opened collects every dialog of this test: one cancelled, one answered with a choice, then two
  // from the loop, so index 2 is the first opened by FileNotFound.
  ASSERT_EQ(p.dialogs.opened.size(), 4u);
  EXPECT_EQ(p.dialogs.opened[2].Filter, test::kExactFilter);
  EXPECT_EQ(p.dialogs.opened[2].InitDir, p.windowsDir);
  EXPECT_EQ(p.dialogs.opened[2].FileName, "D:\\NET\\hosts");
  EXPECT_EQ(p.main.HostFile(), "D:\\NET\\hosts");

  p.messageBox.expect(test::kNotFoundText, kOkOnly, test::kAppTitle);
  p.dialogs.choose("E:\\hosts");
  p.main.FileNotFound();
  EXPECT_EQ(p.main.HostFile(), "E:\\hosts");
  EXPECT_EQ(p.StoredText(), std::string("E:\\hosts\0", 9));

  // A new load of the window starts the dialog afresh: nothing preset any more.
  p.main.Unload();
  // No message is queued for this load, because the path stored by the last choice answers the
  // start-up question.
  p.main.Show();
  EXPECT_EQ(p.MainWindow().text(id::HostsFile), "E:\\hosts");
  p.dialogs.cancel();
  p.MainWindow().click(id::FindFileOpt);
  EXPECT_EQ(p.dialogs.opened.back().FileName, "");
}

TEST_F(MainWindow, ClearEmptiesOnlyTheTwoVisibleFields) {
  p.Remember("C:\\hosts");
  p.Start();
  auto& w = p.MainWindow();
  w.click(id::Clear);  // with empty fields: nothing changes
  w.type(id::SiteAddressT, "server1");
  w.type(id::IPnumberT, "10.0.0.1");
  w.click(id::Clear);
  EXPECT_EQ(w.text(id::SiteAddressT), "");
  EXPECT_EQ(w.text(id::IPnumberT), "");
  // The hidden path must survive Clear, since the editor reads it from this field.
  EXPECT_EQ(w.text(id::HostsFile), "C:\\hosts");
  EXPECT_EQ(w.text(id::Text1), p.windowsDir);
  EXPECT_EQ(p.main.HostFile(), "C:\\hosts");
  EXPECT_FALSE(p.windows.ended);
}

TEST_F(MainWindow, ExitAndTheCloseBoxEndTheProgram) {
  p.Remember("C:\\hosts");
  p.Start();
  p.MainWindow().click(id::Exit);
  EXPECT_TRUE(p.windows.ended);

  // A second program is needed because ended is already true in the first, where closing the
  // window would prove nothing.
  test::Program q;
  q.Remember("C:\\hosts");
  q.Start();
  q.MainWindow().close();
  EXPECT_TRUE(q.windows.ended);
}

TEST_F(MainWindow, LatestReleaseOpensThePageWithExactlyTheseArguments) {
  p.Remember("C:\\hosts");
  p.Start();
  auto& w = p.MainWindow();
  w.type(id::SiteAddressT, "kept");
  w.click(id::OptMenu2);
  ASSERT_EQ(p.shell.calls.size(), 1u);
  const auto& c = p.shell.calls[0];
  EXPECT_EQ(c.owner, w.handle());
  // nullopt checks that no operation was passed at all, which differs from passing an empty
  // string.
  EXPECT_EQ(c.operation, std::nullopt);
  EXPECT_EQ(c.file, std::string(RAVELSTONE_RELEASE_URL));
  EXPECT_EQ(c.parameters, std::nullopt);
  EXPECT_EQ(c.directory, "C:\\");
  EXPECT_EQ(c.show, 1);
  EXPECT_EQ(w.text(id::SiteAddressT), "kept");
  EXPECT_TRUE(w.visible());
}

TEST_F(MainWindow, LayoutTabOrderAndHiddenFields) {
  const auto& spec = app::RavelstoneLayout();
  test::ExpectSoundLayout(spec);
  EXPECT_EQ(spec.placement, platform::Placement::CentreOwner);
  // The comparison covers order as well as content, so a control added or moved in the layout must
  // be changed here too. Of these 12 entries, the focus order below drops the two labels and the
  // two hidden fields, leaving 8.
  EXPECT_EQ(test::TabOrder(spec),
            (std::vector<int>{id::SiteAddressT, id::RodeVU, id::ActionButton, id::SiteAddressL, id::IPnumberL,
                              id::Clear, id::Exit, id::Help, id::EditFile, id::IPnumberT, id::HostsFile, id::Text1}));
  // Tab passes over the labels and the hidden fields.
  EXPECT_EQ(test::FocusOrder(spec), (std::vector<int>{id::SiteAddressT, id::RodeVU, id::ActionButton, id::Clear,
                                                      id::Exit, id::Help, id::EditFile, id::IPnumberT}));
  // "&Exit" and "&Edit file" both mark E; every other key is one control's.
  EXPECT_EQ(test::SharedAccessKeys(spec), (std::map<char32_t, std::vector<int>>{{U'E', {id::Exit, id::EditFile}}}));
}

}  // namespace
}  // namespace rs
