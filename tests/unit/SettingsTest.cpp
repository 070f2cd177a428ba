// The settings store's read and write rules against a registry that keeps the real rules.
#include <gtest/gtest.h>

#include <new>

#include "settings/Registry.h"
#include "support/FakeRegistry.h"

namespace rs {
namespace {

using platform::kHkeyCurrentUser;
using settings::SettingsKeyPath;

struct ReadCase {
  const char* name;
  std::uint32_t type;
  std::string bytes;
  std::optional<std::string> expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SettingsRead, ReadsTextOrAbsent) {
  test::FakeRegistry api;
  api.set(SettingsKeyPath, "HostsFile", GetParam().type, GetParam().bytes);
  settings::Registry store(api);
  EXPECT_EQ(store.GetSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile"), GetParam().expected);
  EXPECT_EQ(api.openHandles(), 0) << "every key opened is closed";
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsRead,
    ::testing::Values(ReadCase{"WithNul", platform::kRegSz, "C:\\WINDOWS\\hosts\0"s, "C:\\WINDOWS\\hosts"},
                      ReadCase{"WithoutNul", platform::kRegSz, "C:\\WINDOWS\\hosts"s, "C:\\WINDOWS\\hosts"},
                      ReadCase{"EmbeddedNul", platform::kRegSz, "C:\\A\0B\0"s, "C:\\A"},
                      ReadCase{"EmptyIsText", platform::kRegSz, "\0"s, ""},
                      ReadCase{"ZeroBytesIsText", platform::kRegSz, ""s, ""},
                      ReadCase{"Spaces", platform::kRegSz, "   \0"s, "   "},
                      ReadCase{"ExpandSzIsAbsent", platform::kRegExpandSz, "C:\\hosts\0"s, std::nullopt},
                      ReadCase{"DwordIsAbsent", platform::kRegDword, "\1\0\0\0"s, std::nullopt},
                      ReadCase{"BinaryIsAbsent", platform::kRegBinary, "C:\\hosts"s, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, MissingKeyOrValueIsAbsent) {
  test::FakeRegistry api;
  settings::Registry store(api);
  EXPECT_EQ(store.GetSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile"), std::nullopt);
  api.set(SettingsKeyPath, "Other", platform::kRegSz, std::string("x\0", 2));
  EXPECT_EQ(store.GetSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile"), std::nullopt);
  EXPECT_EQ(api.openHandles(), 0);
}

TEST(Settings, ValueThatGrowsBetweenTheTwoQueriesIsAbsent) {
  test::FakeRegistry api;
  api.setString(SettingsKeyPath, "HostsFile", "C:\\hosts");
  int queries = 0;
  api.afterQuery = [&] {
    if (++queries == 1) api.setString(SettingsKeyPath, "HostsFile", "C:\\a much longer path\\hosts");
  };
  settings::Registry store(api);
  EXPECT_EQ(store.GetSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile"), std::nullopt);
}

TEST(Settings, AReadThatThrowsReachesTheCallerAndTheKeyIsClosed) {
  test::FakeRegistry api;
  api.setString(SettingsKeyPath, "HostsFile", "C:\\hosts");
  api.afterQuery = [] { throw std::bad_alloc(); };
  settings::Registry store(api);
  EXPECT_THROW(store.GetSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile"), std::bad_alloc);
  EXPECT_EQ(api.openHandles(), 0);
}

TEST(Settings, SaveCreatesTheKeyPathAndStoresTheTextWithItsNul) {
  test::FakeRegistry api;
  settings::Registry store(api);
  store.SaveSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile", "C:\\WINDOWS\\hosts");
  EXPECT_TRUE(api.hasKey("Software\\Orvik"));
  EXPECT_TRUE(api.hasKey("Software\\Orvik\\Ravelstone"));
  const auto* v = api.get(SettingsKeyPath, "HostsFile");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->type, platform::kRegSz);
  EXPECT_EQ(v->bytes.size(), 17u);
  EXPECT_EQ(std::string(v->bytes.begin(), v->bytes.end()), std::string("C:\\WINDOWS\\hosts\0", 17));
  EXPECT_EQ(store.GetSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile"), "C:\\WINDOWS\\hosts");
  EXPECT_EQ(api.openHandles(), 0);
}

TEST(Settings, FailedSaveIsSilentAndChangesNothing) {
  test::FakeRegistry api;
  api.setString(SettingsKeyPath, "HostsFile", "old");
  api.failWrites = true;
  settings::Registry store(api);
  store.SaveSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile", "new");
  EXPECT_EQ(store.GetSettingString(kHkeyCurrentUser, SettingsKeyPath, "HostsFile"), "old");
}

TEST(Settings, StripAtNull) {
  using namespace std::string_literals;
  EXPECT_EQ(settings::StripAtNull("abc"), "abc");
  EXPECT_EQ(settings::StripAtNull("ab\0c"s), "ab");
  EXPECT_EQ(settings::StripAtNull("\0abc"s), "");
  EXPECT_EQ(settings::StripAtNull(""), "");
}

}  // namespace
}  // namespace rs
