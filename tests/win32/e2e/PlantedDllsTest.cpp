// A copy of the program in a folder that also holds DLLs of the names a drive-by download leaves
// there. Windows prefers a DLL in the program's folder to its own, unless it is a KnownDLL; Wine is
// told to do the same for these names. None of them may be loaded, at start-up or later. (When a
// stand-in counts as loaded by the program, and why Wine's own user32 may load one: PlantedDll.cpp.)
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "Fixture.h"
#include "app/DirectEditLayout.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;

// The system DLLs the program uses that are not KnownDLLs.
const std::vector<std::string> kPlantedNames{"icmp", "version", "wsock32", "oleacc"};

// Wine's own setting for "the DLL found on the search path before Wine's own", for the programs of
// one file name: the registry's form of WINEDLLOVERRIDES, which Wine 8 ignored when it was handed
// to the program in CreateProcess's environment. Removed at the end of the scope.
class PreferPlantedDlls {
 public:
  explicit PreferPlantedDlls(const std::string& exeName) : key_("Software\\Wine\\AppDefaults\\" + exeName) {
    HKEY overrides = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (key_ + "\\DllOverrides").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &overrides, nullptr) != ERROR_SUCCESS)
      throw Failure("cannot write the DLL overrides of " + exeName);
    for (const auto& name : kPlantedNames)
      RegSetValueExA(overrides, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("native,builtin"),
                     sizeof "native,builtin");
    RegCloseKey(overrides);
  }
  ~PreferPlantedDlls() { RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str()); }
  PreferPlantedDlls(const PreferPlantedDlls&) = delete;
  PreferPlantedDlls& operator=(const PreferPlantedDlls&) = delete;

 private:
  std::string key_;
};

std::vector<std::string> Markers(const TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& name : FolderNames(dir.path()))
    if (name.size() > 7 && name.compare(name.size() - 7, 7, ".loaded") == 0) found.push_back(name);
  return found;
}

// What loads the four as the program runs: its start, Find IP on localhost (Winsock and ICMP), and a
// screen reader's question to the editor's list (oleacc).
void StartFindAnIpAndAskTheList(const Program& program) {
  HWND main = program.MainWindow();
  EXPECT_EQ(Text(main), test::kVersionCaption) << "the version, read from the program's own resource";

  HWND site = Item(main, ids::SiteAddressT), ip = Item(main, ids::IPnumberT);
  SetText(site, "localhost");
  PostClick(Item(main, ids::RodeVU));
  EXPECT_TRUE(WaitUntil([&] { return Text(ip) == "127.0.0.1"; })) << "IP number: \"" << Text(ip) << "\"";
  // The five echoes on loopback come right after; a box would come after them.
  Sleep(1500);
  ASSERT_EQ(program.VisibleWindows(), std::vector<HWND>{main}) << "no message";

  Keys(main, "alt+o m");
  HWND list = Item(program.EditorWindow(), app::direct_edit_ids::List1);
  // The object crosses from the program by COM.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IAccessible* accessible = nullptr;
  EXPECT_EQ(
      AccessibleObjectFromWindow(list, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&accessible)),
      S_OK);
  if (accessible) {
    long rows = 0;
    EXPECT_EQ(accessible->get_accChildCount(&rows), S_OK);
    EXPECT_EQ(rows, 1);
    accessible->Release();
  }
  CoUninitialize();
  EXPECT_TRUE(program.Running());
}

TEST(PlantedDlls, NoneIsLoadedWhileTheProgramStartsFindsAnIpAndAnswersAScreenReader) {
  TempDir programDir, hostsDir;
  const std::string exe = programDir.path() + "\\ravelstone.exe";
  ASSERT_TRUE(CopyFileA(WinePath(RAVELSTONE_EXE).c_str(), exe.c_str(), FALSE));
  for (const auto& name : kPlantedNames)
    ASSERT_TRUE(CopyFileA(WinePath(RAVELSTONE_PLANTED_DLL).c_str(),
                          (programDir.path() + "\\" + name + ".dll").c_str(), FALSE));
  PreferPlantedDlls prefer("ravelstone.exe");
  setting::Write(hostsDir.File("hosts", kLocalhostHosts));

  {
    Program program(hostsDir.path(), exe);
    try {
      StartFindAnIpAndAskTheList(program);
    } catch (const Failure& e) {
      ADD_FAILURE() << e.what();
    }
  }
  EXPECT_EQ(Markers(programDir), std::vector<std::string>{}) << "planted DLLs that were loaded";
}

}  // namespace
}  // namespace rs::e2e
