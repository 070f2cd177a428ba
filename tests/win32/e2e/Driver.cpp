#include "Driver.h"

#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "platform/Utf8.h"

namespace rs::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr Millis kPoll{50};
constexpr UINT kAnswerMs = 3000;

// Polls until found() returns a value or the time is up.
template <typename F>
auto WaitFor(Millis timeout, F found) -> decltype(found()) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    if (auto v = found()) return v;
    if (Clock::now() >= end) return {};
    std::this_thread::sleep_for(kPoll);
  }
}

// A name no other run of the tests uses at the same time.
std::string UniqueName(std::string_view stem) {
  static std::atomic<unsigned> counter{0};
  std::ostringstream s;
  s << stem << '-' << GetCurrentProcessId() << '-' << GetTickCount() << '-' << counter++;
  return s.str();
}

std::string TempRoot() {
  char buf[MAX_PATH + 1] = {};
  DWORD n = GetTempPathA(sizeof buf, buf);
  if (n == 0 || n > MAX_PATH) throw Failure("GetTempPath failed");
  return std::string(buf, n);
}

DWORD ProcessOf(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return pid;
}

struct TopLevelSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<TopLevelSearch*>(p);
  if (ProcessOf(w) == s->pid && IsWindowVisible(w)) s->found.push_back(w);
  return TRUE;
}

std::vector<HWND> TopLevelWindowsOf(DWORD pid) {
  TopLevelSearch search{pid, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct ChildSearch {
  int id;
  std::string_view className;
  HWND found;
};

BOOL CALLBACK FindChild(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<ChildSearch*>(p);
  if (GetDlgCtrlID(w) != s->id || ClassName(w) != s->className) return TRUE;
  s->found = w;
  return FALSE;
}

std::string Describe(const std::vector<HWND>& windows) {
  std::string out;
  for (HWND w : windows) {
    char title[256] = {};
    GetWindowTextA(w, title, sizeof title);
    out += " [" + ClassName(w) + " \"" + title + "\"]";
  }
  return out.empty() ? " none" : out;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, Millis timeout) {
  return WaitFor(timeout, [&] { return condition(); });
}

std::string WindowsDirectory() {
  char dir[MAX_PATH + 1] = {};
  UINT n = GetWindowsDirectoryA(dir, sizeof dir);
  return std::string(dir, n);
}

std::string WinePath(std::string_view unixPath) {
  std::string out = "Z:";
  for (char c : unixPath) out += c == '/' ? '\\' : c;
  return out;
}

std::string UnixPath(std::string_view winePath) {
  // Exported by Wine's kernel32; not there on Windows, where nothing here runs.
  using Fn = char*(CDECL*)(const WCHAR*);
  static auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!fn) throw Failure("not running under Wine: wine_get_unix_file_name is missing");
  std::wstring wide(winePath.begin(), winePath.end());
  char* unix = fn(wide.c_str());
  if (!unix) throw Failure("no Unix path for " + std::string(winePath));
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir() : path_(TempRoot() + UniqueName("ravelstone-e2e")) {
  if (!CreateDirectoryA(path_.c_str(), nullptr)) throw Failure("cannot create " + path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name, std::string_view bytes) const {
  std::string full = path_ + "\\" + std::string(name);
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Failure("cannot write " + full);
  return full;
}

namespace setting {

std::optional<Value> Read() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  Value v{};
  DWORD size = 0;
  LONG rc = RegQueryValueExA(key, kName, nullptr, &v.type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    v.bytes.resize(size);
    rc = RegQueryValueExA(key, kName, nullptr, &v.type, reinterpret_cast<BYTE*>(v.bytes.data()), &size);
    v.bytes.resize(size);
  }
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return v;
}

bool KeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void Write(std::string_view text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    throw Failure("cannot create the settings key");
  std::string data(text);
  LONG rc = RegSetValueExA(key, kName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>(data.size() + 1));
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) throw Failure("cannot write the setting");
}

void Remove() {
  LONG rc = RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) throw Failure("cannot remove the settings key");
}

}  // namespace setting

std::string ClassName(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::optional<std::string> TryText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length))
    return std::nullopt;
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kAnswerMs, &copied))
    return std::nullopt;
  text.resize(copied);
  return text;
}

std::string Text(HWND window) {
  auto text = TryText(window);
  if (!text) throw Failure("window does not answer WM_GETTEXT");
  return *text;
}

void SetText(HWND window, std::string_view text) {
  std::string copy(text);
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()), SMTO_ABORTIFHUNG,
                           kAnswerMs, &ignored))
    throw Failure("window does not answer WM_SETTEXT");
}

void Click(HWND button) {
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &ignored))
    throw Failure("button does not answer BM_CLICK");
}

void SlowClick(HWND button, Millis timeout) {
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()), &ignored))
    throw Failure("the click was not handled in time");
}

void PostClick(HWND button) {
  if (!PostMessageA(button, BM_CLICK, 0, 0)) throw Failure("cannot post BM_CLICK");
}

HWND Item(HWND parent, int id) {
  HWND item = GetDlgItem(parent, id);
  if (!item) throw Failure("no control with id " + std::to_string(id));
  return item;
}

HWND Descendant(HWND parent, int id, std::string_view className) {
  ChildSearch search{id, className, nullptr};
  EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&search));
  if (!search.found)
    throw Failure("no " + std::string(className) + " with id " + std::to_string(id));
  return search.found;
}

std::size_t ItemCount(HWND list, Millis timeout) {
  DWORD_PTR count = 0;
  if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeout.count()), &count))
    throw Failure("the list does not answer LB_GETCOUNT");
  return count;
}

void SelectItem(HWND window, int listId, std::size_t index, Millis timeout) {
  HWND list = Item(window, listId);
  const auto ms = static_cast<UINT>(timeout.count());
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutA(list, LB_SETCURSEL, index, 0, SMTO_ABORTIFHUNG, ms, &ignored) ||
      !SendMessageTimeoutA(window, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list),
                           SMTO_ABORTIFHUNG, ms, &ignored))
    throw Failure("the window does not answer the selection of item " + std::to_string(index));
}

ListView Shown(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  const auto ask = [&](UINT message) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(list, message, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) throw Failure("the list does not answer");
    return static_cast<long>(answer);
  };
  return {ask(LB_GETCURSEL), ask(LB_GETTOPINDEX), client.bottom / std::max(1L, ask(LB_GETITEMHEIGHT))};
}

MessageBoxView ReadMessageBox(HWND box) {
  MessageBoxView view{Text(box), Text(Item(box, 0xFFFF)), {}};
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (ClassName(child) == "Button" && IsWindowVisible(child)) view.buttons.push_back(GetDlgCtrlID(child));
  return view;
}

void Answer(HWND box, int buttonId) { PostClick(Descendant(box, buttonId, "Button")); }

// The file dialog has a toolbar with id 1 as well as its OK button; hence the class in each search.
std::string OpenDialog::Folder() const { return Text(Descendant(dialog_, 0x471, "ComboBox")); }
std::string OpenDialog::FileType() const { return Text(Descendant(dialog_, 0x470, "ComboBox")); }
std::string OpenDialog::FileName() const { return Text(Descendant(dialog_, 0x47C, "Edit")); }
void OpenDialog::SetFileName(std::string_view name) const { SetText(Descendant(dialog_, 0x47C, "Edit"), name); }
void OpenDialog::Ok() const { PostClick(Descendant(dialog_, IDOK, "Button")); }
void OpenDialog::Cancel() const { PostClick(Descendant(dialog_, IDCANCEL, "Button")); }

UnixResult RunUnix(std::string_view command, Millis timeout) {
  const std::string base = TempRoot() + UniqueName("ravelstone-e2e-unix");
  const std::string status = base + ".status";
  {
    std::ofstream(base + ".cmd", std::ios::binary) << command << "\n";
    std::ofstream out(base + ".sh", std::ios::binary);
    // The command is bounded too, so nothing it does outlives the wait below.
    out << "timeout -k 2 " << timeout.count() / 1000 + 1 << " /bin/sh '" << UnixPath(base + ".cmd")
        << "' </dev/null >'" << UnixPath(base + ".log") << "' 2>&1\n"
        << "echo $? >'" << UnixPath(status) << ".tmp' && mv '" << UnixPath(status) << ".tmp' '"
        << UnixPath(status) << "'\n";
  }
  std::string commandLine = "Z:\\bin\\sh \"" + UnixPath(base + ".sh") + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    throw Failure("cannot start /bin/sh");
  // Wine hands back no handle for a Unix process; close whatever it gave.
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  auto code = WaitFor(timeout + Millis(3000), [&]() -> std::optional<int> {
    if (GetFileAttributesA(status.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return std::stoi(Bytes(status));
  });
  UnixResult result{code.value_or(-1), Bytes(base + ".log")};
  for (const char* ext : {".cmd", ".sh", ".status", ".log"}) DeleteFileA((base + ext).c_str());
  if (!code) throw Failure("Unix command did not finish: " + std::string(command));
  return result;
}

namespace {
void RunUnixOrFail(const std::string& command) {
  UnixResult r = RunUnix(command);
  if (r.status != 0)
    throw Failure("Unix command failed (" + std::to_string(r.status) + "): " + command + "\n" + r.output);
}
}  // namespace

Program::Program(const std::string& dir) : Program(dir, WinePath(RAVELSTONE_EXE)) {}

Program::Program(const std::string& dir, const std::string& exe) {
  std::string commandLine = "\"" + exe + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si,
                      &info_))
    throw Failure("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
}

Program::~Program() {
  Kill();
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool Program::Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

std::vector<HWND> Program::VisibleWindows() const { return TopLevelWindowsOf(id()); }

HWND Program::MainWindow(Millis timeout) const {
  return WindowWith(app::ravelstone_ids::HostsFile, "main window", timeout);
}

HWND Program::EditorWindow(Millis timeout) const {
  return WindowWith(app::direct_edit_ids::List1, "editor", timeout);
}

HWND Program::WindowWith(int controlId, const std::string& name, Millis timeout) const {
  HWND w = WaitFor(timeout, [&]() -> HWND {
    if (!Running()) throw Failure("ravelstone.exe ended before its " + name + " showed");
    for (HWND top : VisibleWindows())
      if (ClassName(top) != "#32770" && GetDlgItem(top, controlId)) return top;
    return nullptr;
  });
  if (!w) throw Failure("the " + name + " did not show; visible windows:" + Describe(VisibleWindows()));
  return w;
}

HWND Program::Dialog(std::string_view title, Millis timeout) const {
  HWND w = WaitFor(timeout, [&]() -> HWND {
    if (!Running()) throw Failure("ravelstone.exe ended while a box \"" + std::string(title) + "\" was awaited");
    for (HWND top : VisibleWindows())
      // A box that is closing may no longer answer; it is not the one awaited.
      if (ClassName(top) == "#32770" && TryText(top) == title) return top;
    return nullptr;
  });
  if (!w)
    throw Failure("no box titled \"" + std::string(title) + "\" showed; visible windows:" + Describe(VisibleWindows()));
  return w;
}

bool Program::WaitForExit(Millis timeout, DWORD* code) const {
  if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return false;
  if (code) GetExitCodeProcess(info_.hProcess, code);
  return true;
}

void Program::Kill() {
  if (!Running()) return;
  TerminateProcess(info_.hProcess, 255);
  WaitForSingleObject(info_.hProcess, 5000);
}

unsigned long XWindowOf(HWND topLevel) {
  // Wine's X11 driver names the X window behind each top-level window in this property.
  return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(GetPropA(topLevel, "__wine_x11_whole_window")));
}

std::optional<unsigned long> XFocus() {
  UnixResult r = RunUnix("xdotool getwindowfocus -f");
  // 0 is None and 1 PointerRoot, as X names them.
  const unsigned long window = r.status == 0 ? std::strtoul(r.output.c_str(), nullptr, 10) : 0;
  if (window <= 1) return std::nullopt;
  return window;
}

void Keys(HWND topLevel, std::string_view keys) {
  const unsigned long xid = XWindowOf(topLevel);
  if (!xid) throw Failure("window has no X window");
  // Keys go to the active window, as they would after a person clicked it; with no window manager
  // on Xvfb, nobody gives the X window the keyboard focus but xdotool itself.
  SetForegroundWindow(topLevel);
  RunUnixOrFail("xdotool windowfocus --sync " + std::to_string(xid) + " key --delay 100 " + std::string(keys));
}

void MouseClick(HWND topLevel, POINT at, int button) {
  auto xid = reinterpret_cast<UINT_PTR>(GetPropA(topLevel, "__wine_x11_whole_window"));
  if (!xid) throw Failure("window has no X window");
  // The X window covers the whole window, frame included: the point is taken from its corner.
  RECT frame{};
  GetWindowRect(topLevel, &frame);
  SetForegroundWindow(topLevel);
  RunUnixOrFail("xdotool windowfocus --sync " + std::to_string(xid) + " mousemove --window " + std::to_string(xid) +
                " --sync " + std::to_string(at.x - frame.left) + " " + std::to_string(at.y - frame.top) + " click " +
                std::to_string(button));
}

HWND FocusIn(HWND topLevel) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(topLevel, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void TypeText(std::string_view text) {
  // Quoted for the shell; the texts typed here hold no single quote.
  RunUnixOrFail("xdotool type --delay 60 -- '" + std::string(text) + "'");
}

void TypeKeys(std::string_view keys) { RunUnixOrFail("xdotool key --delay 100 " + std::string(keys)); }

void Screenshot(const std::string& unixFile) { RunUnixOrFail("import -window root '" + unixFile + "'"); }

Pixels Capture(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  Pixels p;
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  if (p.width <= 0 || p.height <= 0) throw Failure("window has no size");
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = p.width;
  bi.bmiHeader.biHeight = -p.height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, p.width, p.height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* px = static_cast<const DWORD*>(bits);
  p.rgb.reserve(static_cast<size_t>(p.width) * p.height);
  for (int i = 0; i < p.width * p.height; ++i)  // DIB pixels are 0x00RRGGBB, COLORREF is 0x00BBGGRR
    p.rgb.push_back(RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return p;
}

std::wstring Wide(std::string_view utf8) {
  const std::u16string wide = platform::Utf16FromUtf8(utf8);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(std::wstring_view wide) { return platform::Utf8FromUtf16(std::u16string(wide.begin(), wide.end())); }

std::string UnicodeText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length))
    throw Failure("window does not answer WM_GETTEXT");
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           kAnswerMs, &copied))
    throw Failure("window does not answer WM_GETTEXT");
  text.resize(copied);
  return Utf8(text);
}

void SetUnicodeText(HWND window, std::string_view utf8) {
  const std::wstring text = Wide(utf8);
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                           kAnswerMs, &ignored))
    throw Failure("window does not answer WM_SETTEXT");
}

std::vector<std::string> RowNames(HWND list) {
  // MSAA is COM, for this call only: nothing of it stays up to hold the driver's exit.
  if (FAILED(CoInitialize(nullptr))) throw Failure("COM does not start");
  IAccessible* accessible = nullptr;
  if (AccessibleObjectFromWindow(list, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&accessible)) != S_OK) {
    CoUninitialize();
    throw Failure("the list gives no accessible object");
  }
  long count = 0;
  accessible->get_accChildCount(&count);
  std::vector<std::string> rows;
  for (long id = 1; id <= count; ++id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    BSTR name = nullptr;
    const HRESULT hr = accessible->get_accName(child, &name);
    rows.push_back(hr == S_OK && name ? Utf8(std::wstring_view(name, SysStringLen(name))) : "(no name)");
    SysFreeString(name);
  }
  accessible->Release();
  CoUninitialize();
  return rows;
}

std::optional<std::string> UnicodeSetting() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(setting::kKey).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, size = 0;
  const std::wstring name = Wide(setting::kName);
  LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (rc == ERROR_SUCCESS)
    rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  text.resize(size / sizeof(wchar_t));
  if (!text.empty() && text.back() == L'\0') text.pop_back();
  return Utf8(text);
}

}  // namespace rs::e2e
