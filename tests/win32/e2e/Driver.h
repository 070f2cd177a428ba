// Drives the real ravelstone.exe from another process, as a person at the screen would.
//
// Runs under Wine in the same prefix as the program, so the registry it reads and writes here is
// the program's own. What works across processes under Wine, and what does not:
// - WM_GETTEXT, WM_SETTEXT and BM_CLICK cross fine; they go through SendMessageTimeout with
//   SMTO_ABORTIFHUNG, and a click that opens a modal box is posted, so a busy or hung window can
//   never hang the driver.
// - Menus cannot be walked from outside. Menu commands are typed as keys through the X server
//   (xdotool), which reaches the menu bar exactly as a person's keyboard does.
// - CreateProcess starts a Unix program given by its Z: path, but hands back no process handle.
//   So a Unix command runs as a small shell script that leaves its exit status in a file, and the
//   driver waits for that file.
// Every wait here is bounded; when one runs out it throws, the test fails, and the Program object
// going out of scope kills ravelstone.exe, so nothing is left running.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rs::e2e {

using Millis = std::chrono::milliseconds;
// Long enough for a first start in a fresh prefix on a loaded machine; short enough to fail fast.
inline constexpr Millis kWait{10000};

// What a wait that ran out, or a step that could not be done, throws.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Polls until the condition holds; false when the time ran out first.
bool WaitUntil(const std::function<bool()>& condition, Millis timeout = kWait);

// The Windows directory, as the program finds it.
std::string WindowsDirectory();

// Wine maps the Unix root to drive Z:.
std::string WinePath(std::string_view unixPath);
// The Unix path of a Windows path in this prefix (Wine's own mapping, so C: paths work too).
std::string UnixPath(std::string_view winePath);

// A file's bytes as they are on the disk now; empty when it cannot be read.
std::string Bytes(const std::string& path);
// The names in a folder, sorted: to see that nothing was created or left behind.
std::vector<std::string> FolderNames(const std::string& dir);

// A folder of the test's own under the Windows temp folder; removed with its files at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file with these bytes and returns its full path.
  std::string File(std::string_view name, std::string_view bytes = {}) const;

 private:
  std::string path_;
};

// The program's one setting, read and written straight in the registry, as bytes and type.
namespace setting {
struct Value {
  DWORD type;
  std::string bytes;
};
inline constexpr const char* kKey = "Software\\Orvik\\Ravelstone\\Settings";
inline constexpr const char* kName = "HostsFile";
std::optional<Value> Read();
bool KeyExists();
// Stores text the way the program does: REG_SZ with its terminating NUL.
void Write(std::string_view text);
// Removes the key, so the program finds neither key nor value.
void Remove();
}  // namespace setting

// Texts and clicks on any window, across processes.
std::string Text(HWND window);  // throws when the window does not answer
std::optional<std::string> TryText(HWND window);
void SetText(HWND window, std::string_view text);
// Returns when the click has been handled; for clicks that do not open a modal box.
void Click(HWND button);
// The same for a click whose handler may take long (a big file's load or save); throws when it has
// not been handled within the time.
void SlowClick(HWND button, Millis timeout);
// Queues the click and returns at once; for clicks that open a modal box.
void PostClick(HWND button);
// The direct child with this control id; throws when there is none.
HWND Item(HWND parent, int id);
// The first window below parent, at any depth, with this id and class.
HWND Descendant(HWND parent, int id, std::string_view className);
std::string ClassName(HWND window);
// The number of items in a list box. Waits even while the program counts as hung, as it does for a
// moment after loading a big file; throws when there is no answer within the time.
std::size_t ItemCount(HWND list, Millis timeout = Millis(30000));
// Picks an item as a click in the list would: the selection moves and the list tells its window.
// Throws when the window does not answer within the time.
void SelectItem(HWND window, int listId, std::size_t index, Millis timeout = kWait);
// The list's selected row (-1 for none) and the rows in view, as the list reports them (no
// pointers cross).
struct ListView {
  long selected, top, perPage;
};
ListView Shown(HWND list);

// The contents of a message box.
struct MessageBoxView {
  std::string title;
  std::string text;
  std::vector<int> buttons;  // ids of its visible buttons: 1 OK, 2 Cancel, 6 Yes, 7 No
};
MessageBoxView ReadMessageBox(HWND box);
// Presses the button with this id (1 OK, 6 Yes, 7 No).
void Answer(HWND box, int buttonId);

// The common open-file dialog, as a person sees and uses it.
class OpenDialog {
 public:
  explicit OpenDialog(HWND dialog) : dialog_(dialog) {}
  HWND hwnd() const { return dialog_; }
  std::string Folder() const;    // the "Look in" folder's name
  std::string FileType() const;  // the selected "Files of type" entry
  std::string FileName() const;
  void SetFileName(std::string_view name) const;
  void Ok() const;
  void Cancel() const;

 private:
  HWND dialog_;
};

// Runs a Unix command line through /bin/sh; throws when it does not finish within the time.
struct UnixResult {
  int status;
  std::string output;  // stdout and stderr together
};
UnixResult RunUnix(std::string_view command, Millis timeout = kWait);

// One run of ravelstone.exe. Killed at the end of the scope unless it has ended by then.
class Program {
 public:
  // Starts the program with its working folder in dir.
  explicit Program(const std::string& dir);
  // The same for another copy of the program (a Windows path).
  Program(const std::string& dir, const std::string& exe);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD id() const { return info_.dwProcessId; }
  HANDLE process() const { return info_.hProcess; }
  bool Running() const;
  // The main window once it is visible.
  HWND MainWindow(Millis timeout = kWait) const;
  // The direct edit window once it is visible.
  HWND EditorWindow(Millis timeout = kWait) const;
  // A visible dialog-class (#32770) window of the program with this title.
  HWND Dialog(std::string_view title, Millis timeout = kWait) const;
  // The visible top-level windows of the program at this moment.
  std::vector<HWND> VisibleWindows() const;
  // True when the program ended within the time; its exit code then in *code.
  bool WaitForExit(Millis timeout = kWait, DWORD* code = nullptr) const;
  void Kill();

 private:
  // A visible top-level window of the program, not a box, that has a control with this id.
  HWND WindowWith(int controlId, const std::string& name, Millis timeout) const;

  PROCESS_INFORMATION info_{};
};

// Types keys into a top-level window through the X server, in xdotool's key syntax ("alt+o f").
void Keys(HWND topLevel, std::string_view keys);
// Moves the pointer through the X server to `at` (screen coordinates) over the top-level window and
// clicks there with this button (1 left, 3 right), as a person's mouse would.
void MouseClick(HWND topLevel, POINT at, int button);
// The control of a top-level window that has the keyboard focus (its thread's focus), or null.
HWND FocusIn(HWND topLevel);
// The X window that has the X server's keyboard focus; none when the server names no window (None,
// or PointerRoot: with no window manager the keys go to the window under the pointer).
std::optional<unsigned long> XFocus();
// The X window behind a top-level window (or the Wine desktop's, for GetDesktopWindow()); 0 if none.
unsigned long XWindowOf(HWND topLevel);
// Types through the X server to whatever has the keyboard focus now, picking no window first, as
// a person types after a window came up: text as characters, keys in xdotool's key syntax.
void TypeText(std::string_view text);
void TypeKeys(std::string_view keys);

// Saves a picture of the whole screen (PNG, by its Unix path) for a person to look at.
void Screenshot(const std::string& unixFile);

// The window's pixels as the screen shows them, one COLORREF per pixel, row by row.
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> rgb;
  COLORREF at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
Pixels Capture(HWND window);

// Text outside the code page, which the calls above would turn into '?': UTF-8 here, UTF-16 on the
// way, as the program itself holds its windows' texts.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
std::string UnicodeText(HWND window);  // throws when the window does not answer
void SetUnicodeText(HWND window, std::string_view utf8);
// Each row's text of the list as a screen reader gets it (MSAA's names, which cross processes).
std::vector<std::string> RowNames(HWND list);
// The program's setting as the system holds it, read with the W call: the text, when it is a REG_SZ.
std::optional<std::string> UnicodeSetting();

}  // namespace rs::e2e
