// Text outside ASCII and paths of any length at the backends: the one UTF-8/UTF-16 conversion,
// the file port in folders named in other scripts and past MAX_PATH, and the registry's text.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"
#include "platform/win32/Registry.h"
#include "platform/win32/System.h"
#include "platform/win32/Utf16.h"
#include "settings/Registry.h"

namespace rs {
namespace {

using platform::FileError;
using ::rs::platform::win32::Narrow;
using ::rs::platform::win32::Widen;
using platform::win32::WidePath;
using platform::win32::Win32FileSystem;

// The rules themselves are the native tables' (Utf8Test); here, that the W calls' wchar_t gets them.
TEST(Utf16, WidenAndNarrowAreTheProgramsOwnConversion) {
  EXPECT_EQ(Widen("\xd0\x9f \xe3\x83\x86 \xf0\x9f\x98\x80"), L"\x041f \x30c6 \xd83d\xde00");
  EXPECT_EQ(Narrow(L"\x041f \x30c6 \xd83d\xde00"), "\xd0\x9f \xe3\x83\x86 \xf0\x9f\x98\x80");
  // Where the system's own conversion would take the byte after a fault with it.
  EXPECT_EQ(Widen("a\xe9z"), L"a\xfffdz");
  EXPECT_EQ(Narrow(L"a\xd800z"), "a\xef\xbf\xbdz");
}

TEST(WidePath, ShortPathsStayAsTheyAreLongOnesTakeTheLongForm) {
  const std::string part(100, 'd');
  const std::string tail = part + "\\" + part + "\\" + part;
  EXPECT_EQ(WidePath("hosts"), L"hosts");
  EXPECT_EQ(WidePath("C:\\Windows\\hosts"), L"C:\\Windows\\hosts");
  EXPECT_EQ(WidePath("C:\\" + tail), L"\\\\?\\C:\\" + Widen(tail));
  EXPECT_EQ(WidePath("C:/" + part + "/" + part + "/" + part), L"\\\\?\\C:\\" + Widen(tail));
  EXPECT_EQ(WidePath("\\\\server\\share\\" + tail), L"\\\\?\\UNC\\server\\share\\" + Widen(tail));
  EXPECT_EQ(WidePath("\\\\?\\C:\\" + tail), L"\\\\?\\C:\\" + Widen(tail));
  // A relative one is made full against the current folder.
  wchar_t current[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring expected = L"\\\\?\\" + std::wstring(current, n);
  if (expected.back() != L'\\') expected += L'\\';
  EXPECT_EQ(WidePath(tail), expected + Widen(tail));
}

// A fresh folder under %TEMP% whose name ends in `leaf` (which may hold several levels), removed
// afterwards with everything in it.
class Folder {
 public:
  explicit Folder(const std::string& leaf) {
    wchar_t temp[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    root_ = Narrow(std::wstring(temp, n)) + "rs-text-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(WidePath(root_).c_str(), nullptr);
    path_ = root_;
    std::size_t start = 0;
    for (;;) {
      const auto cut = leaf.find('\\', start);
      path_ += '\\';
      path_.append(leaf, start, cut == std::string::npos ? std::string::npos : cut - start);
      EXPECT_TRUE(CreateDirectoryW(WidePath(path_).c_str(), nullptr) ||
                  GetLastError() == ERROR_ALREADY_EXISTS)
          << path_;
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
  }
  ~Folder() { RemoveTree(Widen(root_)); }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
  const std::string& path() const { return path_; }

 private:
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(WidePath(Narrow(folder) + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = folder + L"\\" + name;
        SetFileAttributesW(WidePath(Narrow(full)).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(full);
        else
          DeleteFileW(WidePath(Narrow(full)).c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(WidePath(Narrow(folder)).c_str());
  }
  std::string root_, path_;
};

std::string ReadAll(Win32FileSystem& files, const std::string& path) {
  auto opened = files.openRead(path);
  if (!opened.file) return "<cannot open>";
  std::string out;
  char buffer[4096];
  while (const auto got = opened.file->read(buffer, sizeof buffer)) {
    if (*got == 0) break;
    out.append(buffer, *got);
  }
  return out;
}

TEST(FilesInAnyFolder, EveryOperationWorksInOtherScriptsAndPastMaxPath) {
  const std::string deep = std::string(90, 'a') + "\\" + std::string(90, 'b') + "\\" + std::string(90, 'c');
  const struct {
    const char* what;
    std::string leaf;
  } cases[] = {
      {"Cyrillic", "\xd0\x90\xd0\xbd\xd0\xb4\xd1\x80\xd0\xb5\xd0\xb9"},  // Андрей
      {"Japanese", "\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf"},              // データ
      {"past MAX_PATH", deep},
      {"past MAX_PATH, in Cyrillic", deep + "\\\xd0\x90\xd0\xbd\xd0\xb4\xd1\x80\xd0\xb5\xd0\xb9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Folder dir(c.leaf);
    Win32FileSystem files;
    const std::string hosts = dir / "hosts";
    if (c.leaf.size() > 260) {
      EXPECT_GT(hosts.size(), 260u);
    }
    {
      auto made = files.createNew(hosts);
      ASSERT_TRUE(made.file) << hosts;
      ASSERT_TRUE(made.file->write("127.0.0.1 localhost\r\n", 21));
    }
    {
      auto appended = files.openAppend(hosts);
      ASSERT_TRUE(appended.file);
      ASSERT_TRUE(appended.file->write("10.0.0.1 a\r\n", 12));
    }
    EXPECT_EQ(ReadAll(files, hosts), "127.0.0.1 localhost\r\n10.0.0.1 a\r\n");
    const auto stat = files.stat(hosts, nullptr);
    ASSERT_TRUE(stat.has_value());
    EXPECT_TRUE(stat->PlainFile());
    EXPECT_EQ(stat->size, 33u);
    EXPECT_EQ(files.finalPath(hosts), hosts);
    EXPECT_TRUE(files.security(hosts).has_value());

    EXPECT_EQ(files.copy(hosts, dir / "hosts.bak"), FileError::None);
    EXPECT_EQ(ReadAll(files, dir / "hosts.bak"), ReadAll(files, hosts));
    EXPECT_EQ(files.copySecurity(hosts, dir / "hosts.bak"), FileError::None);
    EXPECT_EQ(files.limitAccess(hosts, dir / "hosts.bak"), FileError::None);
    EXPECT_EQ(files.link(hosts, dir / "second"), FileError::None);
    EXPECT_EQ(files.stat(dir / "second", nullptr)->id, stat->id);
    EXPECT_EQ(files.remove(dir / "second"), FileError::None);
    {
      auto temp = files.createNew(dir / "hosts.new");
      ASSERT_TRUE(temp.file);
      ASSERT_TRUE(temp.file->write("::1 localhost\r\n", 15));
    }
    EXPECT_EQ(files.replace(dir / "hosts.new", hosts), FileError::None);
    EXPECT_EQ(ReadAll(files, hosts), "::1 localhost\r\n");
    EXPECT_EQ(files.rename(hosts, dir / "hosts.old"), FileError::None);
    EXPECT_EQ(files.rename(dir / "hosts.old", hosts), FileError::None);
    EXPECT_EQ(files.setAttributes(hosts, platform::attr::kHidden), FileError::None);
    EXPECT_EQ(files.attributes(hosts).value_or(0) & platform::attr::kHidden, platform::attr::kHidden);
    EXPECT_EQ(files.setAttributes(hosts, platform::attr::kNormal), FileError::None);
    EXPECT_EQ(files.remove(hosts), FileError::None);
    EXPECT_EQ(files.attributes(hosts), std::nullopt);
    EXPECT_EQ(files.openRead(hosts).error, FileError::NotFound);
  }
}

TEST(FilesInAnyFolder, ARelativePathPastMaxPathReachesTheSameFile) {
  const Folder dir("rel");
  wchar_t before[MAX_PATH];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(Widen(dir.path()).c_str()));
  Win32FileSystem files;
  std::string folder;
  for (const char* level : {"a", "b", "c"}) {
    if (!folder.empty()) folder += '\\';
    folder.append(100, *level);
    CreateDirectoryW(WidePath(folder).c_str(), nullptr);
  }
  const std::string relative = folder + "\\hosts";
  {
    auto made = files.createNew(relative);
    EXPECT_TRUE(made.file);
  }
  EXPECT_TRUE(files.stat(dir / relative, nullptr).has_value());
  EXPECT_EQ(files.remove(relative), FileError::None);
  SetCurrentDirectoryW(std::wstring(before, n).c_str());
}

class RegistryText : public ::testing::Test {
 protected:
  const std::string path = "Software\\Orvik\\Ravelstone text test " + std::to_string(GetCurrentProcessId());
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()); }
  platform::win32::Win32Registry api;
  settings::Registry store{api};
};

TEST_F(RegistryText, APathInAnyScriptIsStoredAsUnicodeText) {
  const std::string hosts =
      "C:\\Users\\\xd0\x90\xd0\xbd\xd0\xb4\xd1\x80\xd0\xb5\xd0\xb9\\\xe3\x83\x87\\hosts";
  store.SaveSettingString(platform::kHkeyCurrentUser, path, settings::HostsFileValue, hosts);
  EXPECT_EQ(store.GetSettingString(platform::kHkeyCurrentUser, path, settings::HostsFileValue), hosts);
  // As the system holds it: REG_SZ in UTF-16 with its NUL.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, Widen(path).c_str(), &key), ERROR_SUCCESS);
  wchar_t stored[128] = {};
  DWORD type = 0, size = sizeof stored;
  EXPECT_EQ(RegQueryValueExW(key, L"HostsFile", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, (Widen(hosts).size() + 1) * sizeof(wchar_t));
  EXPECT_EQ(std::wstring(stored), Widen(hosts));
}

TEST_F(RegistryText, AValueTheAnsiBuildStoredReadsBackTheSame) {
  // What the ANSI build wrote for C:\Café\hosts under code page 1252.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_SUCCESS);
  const char ansi[] = "C:\\Caf\xe9\\hosts";
  ASSERT_EQ(RegSetValueExA(key, "HostsFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(ansi), sizeof ansi),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_EQ(store.GetSettingString(platform::kHkeyCurrentUser, path, settings::HostsFileValue),
            "C:\\Caf\xc3\xa9\\hosts");
  // And the size query counts the UTF-8.
  platform::RegKey opened = 0;
  ASSERT_EQ(api.RegOpenKeyA(platform::kHkeyCurrentUser, path, opened), platform::kErrorSuccess);
  std::uint32_t t = 0, n = 0;
  EXPECT_EQ(api.RegQueryValueExA(opened, "HostsFile", &t, nullptr, &n), platform::kErrorSuccess);
  EXPECT_EQ(n, sizeof "C:\\Caf\xc3\xa9\\hosts");
  std::uint8_t small[4];
  n = sizeof small;
  EXPECT_EQ(api.RegQueryValueExA(opened, "HostsFile", &t, small, &n), platform::kErrorMoreData);
  EXPECT_EQ(n, sizeof "C:\\Caf\xc3\xa9\\hosts");
  api.RegCloseKey(opened);
}

TEST(CodePageText, EveryByteOfCodePage1252ReadsAndWritesBackAndNoLetterBecomesAQuestionMark) {
  ASSERT_EQ(GetACP(), 1252u);
  platform::win32::Win32CodePage codePage;
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = codePage.ansiToUtf8(all);
  EXPECT_EQ(codePage.utf8ToAnsi(utf8), all);
  EXPECT_EQ(codePage.ansiToUtf8("# caf\xe9 \x80 \x81"), "# caf\xc3\xa9 \xe2\x82\xac \xc2\x81");
  // Letters 1252 lacks, even those with a look-alike there (the dotless i, the double-acute o).
  for (const std::string text :
       {"# \xd0\x9f\xd1\x80\xd0\xb8", "\xc4\xb1", "\xc5\x91", "\xf0\x9f\x98\x80", "a\xe9z"})
    EXPECT_EQ(codePage.utf8ToAnsi(text), std::nullopt) << text;
  EXPECT_EQ(codePage.lowerCase("\xd0\x9f\xd0\xa0\xd0\x98 \xce\x91\xce\x98 CAF\xc3\x89"),
            "\xd0\xbf\xd1\x80\xd0\xb8 \xce\xb1\xce\xb8 caf\xc3\xa9");
}

TEST(SystemText, TheWindowsFolderKeepsTheContractInUtf8Bytes) {
  platform::win32::Win32SystemInfo system;
  char buffer[MAX_PATH * 3];
  const unsigned n = system.GetWindowsDirectoryA(buffer, sizeof buffer);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(buffer[n], '\0');
  char small[2];
  EXPECT_EQ(system.GetWindowsDirectoryA(small, sizeof small), n + 1);
  ASSERT_TRUE(platform::win32::ProgramFilePath().has_value());
}

}  // namespace
}  // namespace rs
