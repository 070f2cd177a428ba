// The main window's own commands, worked from outside with a remembered hosts file.
#include <gtest/gtest.h>

#include <functional>

#include "Driver.h"
#include "Fixture.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;

class MainWindow : public ProgramOnHostsFile {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(MainWindow, ClearEmptiesBothVisibleFieldsAndNothingElse) {
  HWND site = Item(main, ids::SiteAddressT), ip = Item(main, ids::IPnumberT);
  SetText(site, "www.example.com");
  SetText(ip, "192.0.2.7");
  Click(Item(main, ids::Clear));

  EXPECT_EQ(Text(site), "");
  EXPECT_EQ(Text(ip), "");
  EXPECT_EQ(Text(Item(main, ids::HostsFile)), hosts);
  EXPECT_EQ(Text(main), test::kVersionCaption);
  EXPECT_EQ(setting::Read()->bytes, hosts + '\0');
}

TEST_F(MainWindow, FindHostFileFromTheMenuStartsInTheWindowsDirectoryAndStoresTheChoice) {
  Keys(main, "alt+o f");
  OpenDialog open(program->Dialog("Open"));
  const std::string windows = WindowsDirectory();
  EXPECT_EQ(open.Folder(), windows.substr(windows.find_last_of('\\') + 1));
  EXPECT_EQ(open.FileType(), test::kHostFileType);
  // A bare name is taken in the folder the dialog shows, as a person would type it.
  open.SetFileName("hosts");
  open.Ok();

  const std::string chosen = windows + "\\hosts";
  EXPECT_TRUE(WaitUntil([&] {
    auto v = setting::Read();
    return v && v->bytes == chosen + '\0';
  })) << "stored: " << (setting::Read() ? setting::Read()->bytes : "(none)");
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main});
  EXPECT_EQ(Text(Item(main, ids::HostsFile)), chosen) << "the hidden field the editor reads follows the choice";
  EXPECT_EQ(Text(main), test::kVersionCaption);
}

TEST_F(MainWindow, DrawsItsFieldsButtonsAndTexts) {
  // For a person to look at; the checks below need no eyes.
  Screenshot(RAVELSTONE_E2E_OUT "/main-window.png");
  const COLORREF info = GetSysColor(COLOR_INFOBK), face = GetSysColor(COLOR_BTNFACE),
                 text = GetSysColor(COLOR_BTNTEXT);
  // A field at 96 dpi is about 185 by 19 pixels; both together leave far more than this after
  // borders and the caret.
  constexpr int kFieldPixels = 3000;
  int infoCount = 0, faceCount = 0, textCount = 0;
  EXPECT_TRUE(WaitUntil([&] {
    Pixels p = Capture(main);
    infoCount = faceCount = textCount = 0;
    for (COLORREF c : p.rgb) {
      infoCount += c == info;
      faceCount += c == face;
      textCount += c == text;
    }
    return infoCount > kFieldPixels && faceCount > p.width * p.height / 4 && textCount > 100;
  })) << "field background " << infoCount << ", button face " << faceCount << ", text " << textCount;
}

struct Ending {
  const char* name;
  std::function<void(HWND)> act;
};

class Ends : public MainWindow, public ::testing::WithParamInterface<Ending> {};

TEST_P(Ends, TheProgram) {
  GetParam().act(main);
  EXPECT_TRUE(program->WaitForExit()) << "still running";
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Ends,
    ::testing::Values(Ending{"ExitButton", [](HWND w) { PostClick(Item(w, ids::Exit)); }},
                      Ending{"WmClose", [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); }},
                      Ending{"TitleBarClose", [](HWND w) { PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
                      Ending{"AltF4", [](HWND w) { Keys(w, "alt+F4"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rs::e2e
