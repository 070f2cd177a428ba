// The file a Windows user copies: its version resource and its manifest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"

namespace rs::e2e {
namespace {

TEST(ProgramFile, CarriesFileAndProductVersion3_0_0_11) {
  const std::string exe = WinePath(RAVELSTONE_EXE);
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_NE(size, 0u) << "no version resource";
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, data.data()));
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length));
  EXPECT_EQ(info->dwFileVersionMS, MAKELONG(0, 3));
  EXPECT_EQ(info->dwFileVersionLS, MAKELONG(11, 0));
  EXPECT_EQ(info->dwProductVersionMS, MAKELONG(0, 3));
  EXPECT_EQ(info->dwProductVersionLS, MAKELONG(11, 0));
}

// Without it Windows draws the windows at 96 dpi and stretches the picture on a scaled screen.
TEST(ProgramFile, ItsManifestDeclaresItDpiAwareAndAsksForNoElevation) {
  HMODULE file = LoadLibraryExA(WinePath(RAVELSTONE_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(file, nullptr);
  HRSRC found = FindResourceA(file, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
  ASSERT_NE(found, nullptr) << "no manifest";
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(file, found)));
  const std::string manifest(bytes, SizeofResource(file, found));
  FreeLibrary(file);
  EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

}  // namespace
}  // namespace rs::e2e
