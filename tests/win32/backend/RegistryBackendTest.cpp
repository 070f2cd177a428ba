// The real registry backend: values come back with the exact bytes, sizes and types they were
// stored with, and the settings store works over it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Registry.h"
#include "settings/Registry.h"

namespace rs {
namespace {

using platform::RegKey;
using platform::win32::Win32Registry;

class RegistryBackend : public ::testing::Test {
 protected:
  // A key of the test's own under HKCU, removed afterwards.
  const std::string path =
      "Software\\Orvik\\Ravelstone backend test " + std::to_string(GetCurrentProcessId());

  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()); }

  Win32Registry api;
};

TEST_F(RegistryBackend, ValuesRoundTripWithTheirExactBytesAndTypes) {
  RegKey key = 0;
  ASSERT_EQ(api.RegCreateKeyA(platform::kHkeyCurrentUser, path, key), platform::kErrorSuccess);
  ASSERT_NE(key, 0u);
  const struct {
    const char* name;
    std::uint32_t type;
    std::string bytes;
  } cases[] = {
      {"SzWithNul", platform::kRegSz, std::string("Z:\\etc\\hosts\0", 13)},
      {"SzWithoutNul", platform::kRegSz, "C:\\WINDOWS\\hosts"},
      {"SzOnlyNul", platform::kRegSz, std::string(1, '\0')},
      {"SzEmpty", platform::kRegSz, ""},
      {"SzNulInside", platform::kRegSz, std::string("ab\0cd\0", 6)},
      {"Dword", platform::kRegDword, std::string("\x78\x56\x34\x12", 4)},
      {"Binary", platform::kRegBinary, std::string("\0\x01\xff\0", 4)},
  };
  for (const auto& c : cases) {
    // A byte after the data that is not a NUL: a REG_SZ given without its NUL but followed by
    // one in memory is stored with it (next test), and these must be stored as they are.
    const std::string data = c.bytes + "X";
    ASSERT_EQ(api.RegSetValueExA(key, c.name, c.type, reinterpret_cast<const std::uint8_t*>(data.data()),
                                 static_cast<std::uint32_t>(c.bytes.size())),
              platform::kErrorSuccess)
        << c.name;
  }
  ASSERT_EQ(api.RegCloseKey(key), platform::kErrorSuccess);

  ASSERT_EQ(api.RegOpenKeyA(platform::kHkeyCurrentUser, path, key), platform::kErrorSuccess);
  for (const auto& c : cases) {
    // Size and type first, without a buffer.
    std::uint32_t type = 0, size = 0;
    ASSERT_EQ(api.RegQueryValueExA(key, c.name, &type, nullptr, &size), platform::kErrorSuccess) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, c.bytes.size()) << c.name;

    // Then into a roomy buffer: the size stays the stored one.
    std::vector<std::uint8_t> buffer(64, 0xAA);
    size = static_cast<std::uint32_t>(buffer.size());
    ASSERT_EQ(api.RegQueryValueExA(key, c.name, &type, buffer.data(), &size), platform::kErrorSuccess)
        << c.name;
    EXPECT_EQ(size, c.bytes.size()) << c.name;
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), c.bytes) << c.name;

    if (c.bytes.size() > 1) {
      std::uint32_t small = 1;
      EXPECT_EQ(api.RegQueryValueExA(key, c.name, &type, buffer.data(), &small), platform::kErrorMoreData)
          << c.name;
      EXPECT_GE(small, c.bytes.size()) << c.name;
    }
  }
  std::uint32_t size = 0;
  EXPECT_EQ(api.RegQueryValueExA(key, "Missing", nullptr, nullptr, &size), platform::kErrorFileNotFound);
  EXPECT_EQ(api.RegCloseKey(key), platform::kErrorSuccess);
}

TEST_F(RegistryBackend, AStringCountedWithoutTheNulThatFollowsItIsStoredWithIt) {
  // NT's own rule, which Wine copies: the setter adds the forgotten terminator.
  RegKey key = 0;
  ASSERT_EQ(api.RegCreateKeyA(platform::kHkeyCurrentUser, path, key), platform::kErrorSuccess);
  const char text[] = "C:\\WINDOWS\\hosts";
  ASSERT_EQ(api.RegSetValueExA(key, "v", platform::kRegSz, reinterpret_cast<const std::uint8_t*>(text),
                               sizeof text - 1),
            platform::kErrorSuccess);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(api.RegQueryValueExA(key, "v", &type, nullptr, &size), platform::kErrorSuccess);
  EXPECT_EQ(size, sizeof text);
  api.RegCloseKey(key);
}

TEST_F(RegistryBackend, AMissingKeyIsNotFoundAndGivesNoHandle) {
  RegKey key = 0x1234;
  EXPECT_EQ(api.RegOpenKeyA(platform::kHkeyCurrentUser, path + "\\Nothing here", key),
            platform::kErrorFileNotFound);
  EXPECT_EQ(key, 0u);
}

TEST_F(RegistryBackend, TheSettingsStoreKeepsAPathWithItsNul) {
  settings::Registry store(api);
  store.SaveSettingString(platform::kHkeyCurrentUser, path, settings::HostsFileValue, "Z:\\etc\\hosts");
  EXPECT_EQ(store.GetSettingString(platform::kHkeyCurrentUser, path, settings::HostsFileValue),
            "Z:\\etc\\hosts");

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "HostsFile", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof "Z:\\etc\\hosts");
}

}  // namespace
}  // namespace rs
