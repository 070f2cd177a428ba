// System DLLs by name come from System32, both with the loader's System32-only search and by full
// path where that search is missing; a DLL found only beside the program is never loaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/SystemDlls.h"

namespace rs {
namespace {

using platform::win32::LoadSystemDll;
using platform::win32::SystemDllSearch;

std::wstring FolderOf(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  const std::wstring file(path, n);
  return file.substr(0, file.find_last_of(L'\\'));
}

std::wstring SystemFolder() {
  wchar_t path[MAX_PATH];
  return std::wstring(path, GetSystemDirectoryW(path, MAX_PATH));
}

// The test DLL that leaves a marker when it is loaded; the build puts it beside this test, where
// the default search finds it by its bare name.
const std::wstring kPlanted = L"planted.dll";
std::wstring MarkerOfPlanted() { return FolderOf(nullptr) + L"\\" + kPlanted + L".loaded"; }

bool Loaded() { return GetFileAttributesW(MarkerOfPlanted().c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(SystemDllsBackend, BothWaysLoadTheSystemFoldersCopy) {
  EXPECT_EQ(platform::win32::SystemDllSearchHere(), SystemDllSearch::SearchFlag)
      << "Wine has the search flags";
  for (const auto search : {SystemDllSearch::SearchFlag, SystemDllSearch::FullPath}) {
    HMODULE icmp = LoadSystemDll(L"icmp.dll", search);
    ASSERT_NE(icmp, nullptr);
    EXPECT_EQ(CompareStringOrdinal(FolderOf(icmp).c_str(), -1, SystemFolder().c_str(), -1, TRUE), CSTR_EQUAL)
        << "icmp.dll from " << std::string(FolderOf(icmp).begin(), FolderOf(icmp).end());
    EXPECT_NE(GetProcAddress(icmp, "IcmpSendEcho"), nullptr);
    FreeLibrary(icmp);
    EXPECT_EQ(LoadSystemDll(L"no-such-system.dll", search), nullptr);
  }
}

// Last of the kind in this process: from KeepDllSearchInSystem32 on, a bare name is looked for in
// System32 only here too, as in the program.
TEST(SystemDllsBackend, ADllBesideTheProgramIsPassedOverAlsoByABareLoadOnceTheSearchIsKept) {
  DeleteFileW(MarkerOfPlanted().c_str());
  // The stand-in is there and leaves its marker: the default search takes it from beside the exe.
  HMODULE beside = LoadLibraryW(kPlanted.c_str());
  ASSERT_NE(beside, nullptr);
  FreeLibrary(beside);
  ASSERT_TRUE(Loaded());
  DeleteFileW(MarkerOfPlanted().c_str());

  for (const auto search : {SystemDllSearch::SearchFlag, SystemDllSearch::FullPath})
    EXPECT_EQ(LoadSystemDll(kPlanted.c_str(), search), nullptr);
  platform::win32::KeepDllSearchInSystem32();
  EXPECT_EQ(LoadLibraryW(kPlanted.c_str()), nullptr);
  EXPECT_FALSE(Loaded());
  DeleteFileW(MarkerOfPlanted().c_str());
}

}  // namespace
}  // namespace rs
