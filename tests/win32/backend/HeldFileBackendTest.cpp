// The real turn between copies (a named mutex): held by another thread as another copy holds it,
// given back, left by a thread that ended holding it; why a read failed; the backup's link and copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/win32/Files.h"
#include "platform/win32/HostsLock.h"

namespace rs {
namespace {

using platform::FileError;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string TempFile(const std::string& name, const std::string& bytes) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  const std::string path = std::string(dir) + "rs-held-" + std::to_string(GetCurrentProcessId()) + "-" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// The turn, taken on another thread (a mutex belongs to its thread) and kept for `hold`; with
// `release` false the thread ends holding it, as a copy that was killed does.
void HoldTurn(const std::string& path, milliseconds hold, bool release, HANDLE taken) {
  platform::win32::Win32HostsLock lock;
  auto turn = lock.take(path, std::nullopt);
  SetEvent(taken);
  std::this_thread::sleep_for(hold);
  if (!release) turn.release();  // never given back; the system marks the mutex abandoned
}

TEST(HostsLockBackend, ATurnNamedAfterTheFileIsOneForEverySpelling) {
  const std::string path = TempFile("byid", "x");
  platform::win32::Win32FileSystem files;
  const auto id = files.stat(path, nullptr);
  ASSERT_TRUE(id.has_value());
  HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The other holder names the file by a path no spelling rule links to this one's: the file decides.
  std::thread other([&] {
    platform::win32::Win32HostsLock lock;
    auto turn = lock.take("Z:\\elsewhere\\other-name", id->id);
    SetEvent(taken);
    std::this_thread::sleep_for(milliseconds(2600));
  });
  WaitForSingleObject(taken, 5000);
  platform::win32::Win32HostsLock lock;
  EXPECT_EQ(lock.take(path, id->id), nullptr);
  EXPECT_NE(lock.take(path, std::nullopt), nullptr) << "by its path alone it is another turn";
  other.join();
  CloseHandle(taken);
}

TEST(HostsLockBackend, AnotherHoldersTurnIsWaitedForAboutTwoSecondsThenTakenWhenFreeOrAbandoned) {
  const std::string path = TempFile("turn", "x");
  platform::win32::Win32HostsLock lock;
  HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Kept past the wait, and reached by another spelling of the same path.
  {
    std::string spelled = path;
    for (char& c : spelled) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    std::thread other(HoldTurn, spelled, milliseconds(3000), true, taken);
    WaitForSingleObject(taken, 5000);
    const auto start = Clock::now();
    EXPECT_EQ(lock.take(path, std::nullopt), nullptr);
    const auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_GE(waited.count(), 1900);
    EXPECT_LT(waited.count(), 2900);
    other.join();
  }
  // Given back within the wait.
  ResetEvent(taken);
  {
    std::thread other(HoldTurn, path, milliseconds(300), true, taken);
    WaitForSingleObject(taken, 5000);
    EXPECT_NE(lock.take(path, std::nullopt), nullptr);
    other.join();
  }
  // Left behind by a holder that ended.
  ResetEvent(taken);
  {
    std::thread other(HoldTurn, path, milliseconds(0), false, taken);
    other.join();
    const auto start = Clock::now();
    EXPECT_NE(lock.take(path, std::nullopt), nullptr);
    EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count(), 500);
  }
  CloseHandle(taken);
  DeleteFileA(path.c_str());
}

// Why a read failed, for the retries to tell a hold from anything else. (Wine leaves byte-range
// locks to reads and writes unchecked, so a locked range's ERROR_LOCK_VIOLATION is the unit tests'.)
TEST(HeldFileBackend, AFailedReadSaysWhy) {
  const std::string path = TempFile("why", "0123456789");
  platform::win32::Win32FileSystem disk;
  auto opened = disk.openAppend(path);  // for writing only
  ASSERT_TRUE(opened.file);
  char buffer[10];
  EXPECT_FALSE(opened.file->read(buffer, sizeof buffer));
  EXPECT_EQ(opened.file->lastError(), FileError::AccessDenied);
  opened.file.reset();
  EXPECT_EQ(platform::win32::FileErrorFromWin32(ERROR_LOCK_VIOLATION), FileError::SharingViolation);
  DeleteFileA(path.c_str());
}

TEST(HeldFileBackend, TheBackupsLinkKeepsTheOldBytesThroughAReplaceAndACopyTakesTheirPlace) {
  const std::string hosts = TempFile("hosts", "old"), fresh = TempFile("fresh", "new");
  const std::string linked = hosts + ".linked", copied = hosts + ".copied";
  platform::win32::Win32FileSystem files;
  ASSERT_EQ(files.link(hosts, linked), FileError::None);
  EXPECT_NE(files.link(hosts, linked), FileError::None) << "a link needs the name free";
  ASSERT_EQ(files.copy(hosts, copied), FileError::None);
  ASSERT_EQ(files.copy(hosts, copied), FileError::None) << "a copy replaces what is there";
  ASSERT_EQ(files.replace(fresh, hosts), FileError::None);
  const auto bytes = [](const std::string& p) {
    std::string out(16, '\0');
    FILE* f = std::fopen(p.c_str(), "rb");
    out.resize(f ? std::fread(out.data(), 1, out.size(), f) : 0);
    if (f) std::fclose(f);
    return out;
  };
  EXPECT_EQ(bytes(hosts), "new");
  EXPECT_EQ(bytes(linked), "old");
  EXPECT_EQ(bytes(copied), "old");
  for (const auto& p : {hosts, linked, copied}) DeleteFileA(p.c_str());
}

}  // namespace
}  // namespace rs
