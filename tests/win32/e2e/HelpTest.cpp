// Help on the real program: without a help file at the fixed path, the program's own help window;
// with one, the system's viewer on it, as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Driver.h"
// After windows.h, which Driver.h brings.
#include <tlhelp32.h>

#include "Fixture.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;

constexpr const char* kHelpFolder = "C:\\Program Files\\Ravelstone";

// The ids of the running processes whose file has this name.
std::vector<DWORD> ProcessesNamed(const char* exe) {
  std::vector<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, exe) == 0) ids.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return ids;
}

class Help : public ProgramOnHostsFile {
 protected:
  void SetUp() override {
    if (GetFileAttributesA(test::kHelpFile) != INVALID_FILE_ATTRIBUTES)
      GTEST_SKIP() << "this prefix has a help file at " << test::kHelpFile;
    ASSERT_TRUE(ProcessesNamed("winhlp32.exe").empty()) << "a help viewer is already running";
    Start();
    SetText(Item(main, ids::SiteAddressT), "typed.test");
  }
  // The program's visible help window, once it shows; null when none does within the time.
  HWND HelpWindow(Millis timeout = kWait) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          for (HWND w : program->VisibleWindows())
            if (TryText(w) == test::kHelpTitle) found = w;
          return found != nullptr;
        },
        timeout);
    return found;
  }
  void ExpectMainWindowAsItWas() {
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(Text(Item(main, ids::SiteAddressT)), "typed.test");
    EXPECT_EQ(Text(main), test::kVersionCaption);
  }
};

TEST_F(Help, WithoutAHelpFileOpensTheProgramsOwnHelpAndNoViewer) {
  Click(Item(main, ids::Help));
  HWND help = HelpWindow();
  ASSERT_NE(help, nullptr) << "no window titled " << test::kHelpTitle;
  Screenshot(RAVELSTONE_E2E_OUT "/help-window.png");
  HWND text = FindWindowExA(help, nullptr, "Edit", nullptr);
  ASSERT_NE(text, nullptr);
  const std::string shown = Text(text);
  for (const char* word : test::kHelpWords) EXPECT_NE(shown.find(word), std::string::npos) << word;
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(text, GWL_STYLE));
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & ES_MULTILINE);

  // It scrolls, and what is selected can be copied.
  SendMessageA(text, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_GT(SendMessageA(text, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessageA(text, EM_SETSEL, 0, -1);
  SendMessageA(text, WM_COPY, 0, 0);
  std::string copied;
  EXPECT_TRUE(WaitUntil([&] {
    if (!OpenClipboard(nullptr)) return false;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const auto* chars = static_cast<const char*>(GlobalLock(data))) copied = chars;
      GlobalUnlock(data);
    }
    CloseClipboard();
    return copied == shown;
  })) << "copied " << copied.size() << " of " << shown.size() << " characters";

  EXPECT_TRUE(ProcessesNamed("winhlp32.exe").empty()) << "the system's viewer was started";
  // Beside the main window, which is as it was: no box, nothing disabled.
  EXPECT_EQ(program->VisibleWindows().size(), 2u);
  ExpectMainWindowAsItWas();
}

TEST_F(Help, ASecondHelpBringsTheOpenWindowToTheFrontAndEscapeOrItsCloseButtonCloseIt) {
  Click(Item(main, ids::Help));
  HWND help = HelpWindow();
  ASSERT_NE(help, nullptr);
  // Help again through the keyboard, from the main window in front.
  Keys(main, "alt+h");
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == help; })) << "not brought to the front";
  EXPECT_EQ(HelpWindow(), help) << "a second window opened";

  Keys(help, "Escape");
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(help); })) << "Escape left it open";
  EXPECT_TRUE(program->Running());
  ExpectMainWindowAsItWas();

  Click(Item(main, ids::Help));
  help = HelpWindow();
  ASSERT_NE(help, nullptr) << "it opens again";
  PostMessageA(help, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(help); })) << "the close button left it open";
  EXPECT_TRUE(program->Running()) << "closing the help ends nothing else";
  ExpectMainWindowAsItWas();
}

// The window manager's own view, where there is one: the X window it counts active, and whether
// `above` is stacked over `below`. Empty answers where no window manager runs.
bool WindowManagerRuns() {
  return RunUnix("xprop -root _NET_SUPPORTING_WM_CHECK").output.find("window id") != std::string::npos;
}
unsigned long ActiveForWindowManager() {
  const std::string out = RunUnix("xprop -root _NET_ACTIVE_WINDOW").output;
  const auto at = out.find("0x");
  return at == std::string::npos ? 0 : std::strtoul(out.c_str() + at, nullptr, 16);
}
bool StackedAbove(HWND above, HWND below) {
  const std::string out = RunUnix("xprop -root _NET_CLIENT_LIST_STACKING").output;
  std::vector<unsigned long> order;  // bottom first
  for (auto at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
    order.push_back(std::strtoul(out.c_str() + at, nullptr, 16));
  const auto a = std::find(order.begin(), order.end(), XWindowOf(above));
  const auto b = std::find(order.begin(), order.end(), XWindowOf(below));
  return a != order.end() && b != order.end() && a > b;
}

// The help window in front of the main window, for Windows and for a window manager.
bool HelpInFront(HWND help, HWND main) {
  if (GetForegroundWindow() != help || IsIconic(help)) return false;
  if (!WindowManagerRuns()) return true;
  return ActiveForWindowManager() == XWindowOf(help) && StackedAbove(help, main);
}

// Another run of this with or without a window manager (OnOwnDisplay.sh): a person brings the main
// window up over the help, or minimises the help, and presses Help again.
TEST_F(Help, ASecondHelpBringsItAboveTheMainWindowAndRestoresItWithOrWithoutAWindowManager) {
  Click(Item(main, ids::Help));
  HWND help = HelpWindow();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return HelpInFront(help, main); }));
  for (const bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised" : "behind the main window");
    if (minimise) {
      PostMessageA(help, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      ASSERT_TRUE(WaitUntil([&] { return IsIconic(help) != 0; }));
    }
    // The main window activated over it, as a click on its title bar does.
    if (WindowManagerRuns()) RunUnix("xdotool windowactivate --sync " + std::to_string(XWindowOf(main)));
    else SetForegroundWindow(main);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == main; }));
    if (WindowManagerRuns()) {
      ASSERT_TRUE(WaitUntil([&] { return ActiveForWindowManager() == XWindowOf(main); }));
    }
    RECT before{};
    if (!minimise) GetWindowRect(help, &before);
    TypeKeys("alt+h");
    EXPECT_TRUE(WaitUntil([&] { return HelpInFront(help, main); }))
        << "foreground " << GetForegroundWindow() << " (help " << help << "), iconic " << IsIconic(help)
        << ", active for the window manager " << ActiveForWindowManager() << " (help " << XWindowOf(help) << ")";
    EXPECT_EQ(HelpWindow(), help) << "a second window opened";
    RECT after{};
    GetWindowRect(help, &after);
    if (!minimise) {
      EXPECT_TRUE(EqualRect(&before, &after)) << "it moved";
    }
  }
}

// The text is only read: no caret blinks in it. Its paragraphs fill the window's width, again when
// the window is made wider.
TEST_F(Help, ItsTextShowsNoCaretAndAWiderWindowFillsItsWidth) {
  Click(Item(main, ids::Help));
  HWND help = HelpWindow();
  ASSERT_NE(help, nullptr);
  HWND text = FindWindowExA(help, nullptr, "Edit", nullptr);
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return FocusIn(help) == text; }));
  // Over more than a blink of the caret, the first line's start stays as it is.
  const Pixels first = Capture(text);
  for (int i = 0; i < 8; ++i) {
    Sleep(150);
    ASSERT_EQ(Capture(text).rgb, first.rgb) << "the text changed as it showed: a caret blinks";
  }

  const auto lines = [&] { return static_cast<long>(SendMessageA(text, EM_GETLINECOUNT, 0, 0)); };
  // The right end of the first paragraph's first line, as the edit lays it out.
  const auto firstLineEnd = [&] {
    const auto end = SendMessageA(text, EM_LINEINDEX, 1, 0) - 2;
    return static_cast<short>(LOWORD(SendMessageA(text, EM_POSFROMCHAR, static_cast<WPARAM>(end), 0)));
  };
  RECT client{};
  GetClientRect(text, &client);
  const long narrow = lines();
  EXPECT_GT(firstLineEnd(), client.right * 3 / 4) << "the first line does not fill the width";
  RECT frame{};
  GetWindowRect(help, &frame);
  SetWindowPos(help, nullptr, 0, 0, (frame.right - frame.left) * 3 / 2, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(WaitUntil([&] { return lines() < narrow; })) << "the paragraphs were not wrapped again";
  EXPECT_GT(firstLineEnd(), client.right) << "the first line does not reach into the new width";
}

// With a file at the fixed path, the system's viewer opens it as it always did.
TEST_F(Help, WithAHelpFileStartsTheSystemsViewerOnIt) {
  CreateDirectoryA(kHelpFolder, nullptr);
  ASSERT_NE(GetFileAttributesA(kHelpFolder), INVALID_FILE_ATTRIBUTES);
  struct Cleanup {
    ~Cleanup() {
      for (DWORD id : ProcessesNamed("winhlp32.exe"))
        if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) {
          TerminateProcess(p, 1);
          WaitForSingleObject(p, 5000);
          CloseHandle(p);
        }
      DeleteFileA(test::kHelpFile);
      RemoveDirectoryA(kHelpFolder);
    }
  } cleanup;
  HANDLE file = CreateFileA(test::kHelpFile, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  // Posted: the system's WinHelp waits for the viewer to come up before it returns.
  PostClick(Item(main, ids::Help));
  EXPECT_TRUE(WaitUntil([] { return !ProcessesNamed("winhlp32.exe").empty(); })) << "no viewer started";
  EXPECT_EQ(HelpWindow(Millis(1000)), nullptr) << "the program's own help opened too";
  ExpectMainWindowAsItWas();
}

}  // namespace
}  // namespace rs::e2e
