// The real message box and open-file dialog, answered from inside their own modal loops as a
// person would answer them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/RavelstoneLayout.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Window.h"
#include "support/Texts.h"

namespace rs {
namespace {

using platform::OpenResult;
using platform::win32::Win32CommonDialogs;
using platform::win32::Win32MessageBox;

// Runs `answer` on the first poll that finds a dialog box with this title; the box's modal loop
// dispatches the timer, so it runs while ShowOpen or show is still waiting.
class Answerer {
 public:
  Answerer(std::string title, std::function<void(HWND)> answer)
      : title_(std::move(title)), answer_(std::move(answer)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 50, &Answerer::Poll);
  }
  ~Answerer() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool answered = false;

 private:
  static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    Answerer* self = current_;
    if (!self || self->answered) return;
    HWND box = FindWindowA("#32770", self->title_.c_str());
    if (!box || !IsWindowVisible(box)) return;
    self->answered = true;
    self->answer_(box);
  }
  static inline Answerer* current_ = nullptr;
  std::string title_;
  std::function<void(HWND)> answer_;
  UINT_PTR timer_;
};

std::string TextOf(HWND hwnd) {
  char text[1024] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

class DialogsBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetEnvironmentVariableA("DISPLAY", nullptr, 0) == 0) GTEST_SKIP() << "no display";
  }
};

struct Dummy final : platform::WindowEvents {
  void onCommand(int) override {}
  void onClose() override {}
};

TEST_F(DialogsBackend, TheMessageBoxShowsTheTextAndTitleAndDisablesTheProgramsWindows) {
  platform::win32::Win32WindowSystem windows;
  Dummy events;
  auto main = windows.create(app::RavelstoneLayout(), events);
  main->show();
  HWND mainHwnd = reinterpret_cast<HWND>(main->handle());
  Win32MessageBox box;

  const struct {
    std::optional<std::string_view> title;
    const char* shownTitle;
    int code;
    int press;
  } cases[] = {
      {std::nullopt, test::kAppTitle, platform::mb::kOkOnly, IDOK},
      {test::kEntryExistsTitle, test::kEntryExistsTitle, platform::mb::kStopYesNoDefaultNo, IDYES},
      {test::kEntryExistsTitle, test::kEntryExistsTitle, platform::mb::kStopYesNoDefaultNo, IDNO},
  };
  // Owned by the window (it stays above it and comes to the front with it), or by none.
  for (const HWND owner : {mainHwnd, HWND{}})
    for (const auto& c : cases) {
      SCOPED_TRACE(owner ? "owned" : "no owner");
      std::string text;
      bool mainEnabled = true;
      HWND ownedBy = reinterpret_cast<HWND>(1);
      Answerer answer(c.shownTitle, [&](HWND hwnd) {
        text = TextOf(GetDlgItem(hwnd, 0xFFFF));
        mainEnabled = IsWindowEnabled(mainHwnd);
        ownedBy = GetWindow(hwnd, GW_OWNER);
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, c.press)));
      });
      const int result = box.show(test::kSiteAdded, c.code, c.title, reinterpret_cast<std::uintptr_t>(owner));
      EXPECT_TRUE(answer.answered) << c.shownTitle;
      EXPECT_EQ(result, c.press) << c.shownTitle;
      EXPECT_EQ(text, test::kSiteAdded);
      EXPECT_EQ(ownedBy, owner);
      EXPECT_FALSE(mainEnabled) << "modal: the program's window is disabled under the box";
      EXPECT_TRUE(IsWindowEnabled(mainHwnd)) << "and enabled again after it";
    }
}

class ScratchDir {
 public:
  ScratchDir() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path = std::string(temp) + "rs-dialog-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path.c_str(), nullptr);
    HANDLE h = CreateFileA((path + "\\hosts").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

TEST_F(DialogsBackend, OpenStartsInInitDirWithTheFirstFilterAndReturnsTheChosenPath) {
  ScratchDir dir;
  Win32CommonDialogs dialogs;
  platform::CommonDialog dialog;
  dialog.InitDir = dir.path;
  dialog.Flags = platform::kOfnHideReadOnly;
  dialog.Filter = test::kShortFilter;

  std::string filterShown;
  Answerer choose("Open", [&](HWND hwnd) {
    HWND type = GetDlgItem(hwnd, 0x470);
    const LRESULT sel = SendMessageA(type, CB_GETCURSEL, 0, 0);
    char text[256] = {};
    SendMessageA(type, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
    filterShown = text;
    // The file-name edit inside its combo box, where the end-to-end tests type too.
    HWND name = FindWindowExA(GetDlgItem(hwnd, 0x47C), nullptr, "Edit", nullptr);
    SetWindowTextA(name ? name : GetDlgItem(hwnd, 0x47C), "hosts");
    PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialogs.ShowOpen(dialog, 0), OpenResult::Chosen);
  EXPECT_TRUE(choose.answered);
  EXPECT_EQ(filterShown, test::kHostFileType);
  EXPECT_EQ(dialog.FileName, dir.path + "\\hosts");
}

TEST_F(DialogsBackend, CancelLeavesFileNameAsItWas) {
  Win32CommonDialogs dialogs;
  platform::CommonDialog dialog;
  dialog.Filter = "All files (*.*)|*.*";
  dialog.FileName = "C:\\earlier\\hosts";
  std::string preset;
  Answerer cancel("Open", [&](HWND hwnd) {
    HWND name = FindWindowExA(GetDlgItem(hwnd, 0x47C), nullptr, "Edit", nullptr);
    preset = TextOf(name ? name : GetDlgItem(hwnd, 0x47C));
    PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialogs.ShowOpen(dialog, 0), OpenResult::Cancelled);
  EXPECT_TRUE(cancel.answered);
  EXPECT_NE(preset.find("hosts"), std::string::npos) << "FileName presets the name box: " << preset;
  EXPECT_EQ(dialog.FileName, "C:\\earlier\\hosts");
}

TEST(DialogsBackendFilter, TheFilterBecomesNulSeparatedPairsEndingInTwoNuls) {
  using platform::win32::FilterForOpenFileName;
  const std::string filter = FilterForOpenFileName("Host file (hosts)|hosts*|All files (*.*)|*.*");
  constexpr char kExpected[] = "Host file (hosts)\0hosts*\0All files (*.*)\0*.*\0";
  const std::string expected(kExpected, sizeof kExpected - 1);
  EXPECT_EQ(filter, expected);
  EXPECT_EQ(filter.c_str()[filter.size()], '\0') << "the second NUL";
}

}  // namespace
}  // namespace rs
