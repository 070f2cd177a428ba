// Finding the Windows directory and repairing a missing hosts file there.
#include <gtest/gtest.h>

#include <filesystem>

#include "hosts/file/Discovery.h"
#include "support/FakeSystem.h"
#include "support/Files.h"

namespace rs {
namespace {

using test::Exists;
using test::ReadBytes;
using test::WriteBytes;

class Discovery : public ::testing::Test {
 protected:
  std::string hosts() const { return dir.file("hosts"); }
  std::string sample() const { return dir.file("hosts.sam"); }
  test::TempDir dir;
  test::RealFiles files;
};

TEST_F(Discovery, HostsPresentChangesNothingEvenBesideASample) {
  WriteBytes(hosts(), "127.0.0.1 localhost\r\n");
  WriteBytes(sample(), "sample\r\n");
  hosts::EnsureHostsFileIn(files, dir.path());
  EXPECT_EQ(ReadBytes(hosts()), "127.0.0.1 localhost\r\n");
  EXPECT_EQ(ReadBytes(sample()), "sample\r\n");
}

TEST_F(Discovery, OnlySampleIsRenamedToHosts) {
  WriteBytes(sample(), "# sample\r\n127.0.0.1 localhost\r\n");
  hosts::EnsureHostsFileIn(files, dir.path());
  EXPECT_EQ(ReadBytes(hosts()), "# sample\r\n127.0.0.1 localhost\r\n");
  EXPECT_FALSE(Exists(sample()));
  hosts::EnsureHostsFileIn(files, dir.path());  // a second run finds the file and does nothing
  EXPECT_EQ(dir.list(), std::vector<std::string>{"hosts"});
}

TEST_F(Discovery, NeitherCreatesAnEmptyHostsFile) {
  hosts::EnsureHostsFileIn(files, dir.path());
  ASSERT_TRUE(Exists(hosts()));
  EXPECT_EQ(ReadBytes(hosts()), "");
}

TEST_F(Discovery, FolderNamedHostsCountsAsMissingAndIsLeftAlone) {
  test::MakeDir(hosts());
  WriteBytes(sample(), "sample");
  hosts::EnsureHostsFileIn(files, dir.path());  // the rename fails silently
  EXPECT_TRUE(std::filesystem::is_directory(hosts()));
  EXPECT_EQ(ReadBytes(sample()), "sample");
}

TEST_F(Discovery, HiddenOrSystemHostsCountsAsMissingButKeepsItsBytes) {
  for (auto mark : {platform::attr::kHidden, platform::attr::kSystem}) {
    WriteBytes(hosts(), "10.0.0.1 keep\r\n");
    ASSERT_EQ(files.setAttributes(hosts(), mark), platform::FileError::None);
    EXPECT_FALSE(hosts::IsOrdinaryFile(files, hosts()));
    hosts::EnsureHostsFileIn(files, dir.path());
    EXPECT_EQ(ReadBytes(hosts()), "10.0.0.1 keep\r\n") << "mark " << mark;
    files.setAttributes(hosts(), platform::attr::kNormal);
  }
}

TEST_F(Discovery, EmptyWindowsDirectorySkipsTheCheck) {
  test::FaultyFiles watched(files);
  hosts::EnsureHostsFileIn(watched, "");
  EXPECT_TRUE(watched.log.empty());
}

TEST(WindowsDirectory, TextBeforeTheNulOrEmptyOnFailure) {
  test::FakeSystemInfo system;
  system.windowsDir = "C:\\WINDOWS";
  EXPECT_EQ(hosts::QueryWindowsDirectory(system), "C:\\WINDOWS");
  system.windowsDir = std::nullopt;
  EXPECT_EQ(hosts::QueryWindowsDirectory(system), "");
  system.windowsDir = std::string(300, 'x');  // does not fit the 256-character buffer
  EXPECT_EQ(hosts::QueryWindowsDirectory(system), "");
  system.windowsDir = std::string(255, 'y');
  EXPECT_EQ(hosts::QueryWindowsDirectory(system), std::string(255, 'y'));
}

}  // namespace
}  // namespace rs
