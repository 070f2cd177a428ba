// The small system backends: the Windows directory and the version resource.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/Version.h"
#include "platform/win32/System.h"

namespace rs {
namespace {

using platform::win32::Win32SystemInfo;

TEST(SystemBackend, WindowsDirectoryKeepsTheCallsContract) {
  Win32SystemInfo system;
  char buffer[MAX_PATH] = {};
  const unsigned n = system.GetWindowsDirectoryA(buffer, sizeof buffer);
  ASSERT_GT(n, 0u);
  const std::string dir(buffer, n);
  EXPECT_EQ(dir.size(), std::strlen(buffer));
  EXPECT_NE(dir.back(), '\\');
  EXPECT_TRUE(GetFileAttributesA(dir.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

  // Too small a buffer: the size needed, NUL included.
  char tiny[2] = {};
  EXPECT_EQ(system.GetWindowsDirectoryA(tiny, sizeof tiny), n + 1);
}

TEST(SystemBackend, AProgramWithoutAVersionResourceReportsTheBuildsVersion) {
  // This test program carries no version resource of its own.
  const auto v = Win32SystemInfo().programVersion();
  EXPECT_EQ(v.major, RAVELSTONE_VERSION_MAJOR);
  EXPECT_EQ(v.minor, RAVELSTONE_VERSION_MINOR);
  EXPECT_EQ(v.build, RAVELSTONE_VERSION_BUILD);
  EXPECT_EQ(v.revision, RAVELSTONE_VERSION_REVISION);
}

TEST(SystemBackend, TheProgramsVersionResourceReads3_0_0_11) {
  // ravelstone.exe sits at the top of the build folder, somewhere above this test.
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  ASSERT_GT(n, 0u);
  std::string program;
  for (std::string d(self, n); d.find('\\') != std::string::npos;) {
    d = d.substr(0, d.find_last_of('\\'));
    if (GetFileAttributesA((d + "\\ravelstone.exe").c_str()) != INVALID_FILE_ATTRIBUTES) {
      program = d + "\\ravelstone.exe";
      break;
    }
  }
  if (program.empty()) GTEST_SKIP() << "ravelstone.exe is not built beside the tests";
  const auto v = platform::win32::FileVersionOf(program);
  ASSERT_TRUE(v.has_value()) << program;
  EXPECT_EQ(v->major, 3);
  EXPECT_EQ(v->minor, 0);
  EXPECT_EQ(v->build, 0);
  EXPECT_EQ(v->revision, 11);
  EXPECT_FALSE(platform::win32::FileVersionOf(self).has_value());
}

}  // namespace
}  // namespace rs
