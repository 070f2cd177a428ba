// The file a Windows user copies: its version resource.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rs::e2e
