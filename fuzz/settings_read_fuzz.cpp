// The settings store's read of a value of any type, size and bytes, through the in-memory registry
// with the real query rules: absent unless the key and a REG_SZ value are there, otherwise the text
// before the first NUL. A value that changes between the two queries reads as the new bytes when
// they still fit and as absent when they grew. Saving any text stores it with one NUL and reads
// back up to its first NUL. No handle is left open and a read writes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "settings/Registry.h"
#include "support/FakeRegistry.h"

namespace rs::fuzz {
namespace {

constexpr std::string_view kKey = settings::SettingsKeyPath;
constexpr std::string_view kName = settings::HostsFileValue;

std::string BeforeNul(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\0') break;
    out += c;
  }
  return out;
}

void CheckRead(FuzzedDataProvider& in) {
  const bool keyThere = in.ConsumeBool();
  const bool valueThere = in.ConsumeBool();
  const bool changes = in.ConsumeBool();
  const std::uint32_t type = in.ConsumeBool() ? platform::kRegSz : in.ConsumeIntegral<std::uint32_t>();
  const std::uint32_t laterType = in.ConsumeBool() ? type : in.ConsumeIntegral<std::uint32_t>();
  const std::string bytes = in.ConsumeRandomLengthString(4096);
  const std::string laterBytes = in.ConsumeRandomLengthString(4096);

  test::FakeRegistry registry;
  if (keyThere) registry.set(kKey, "Other", platform::kRegDword, std::string("\1\0\0\0", 4));
  if (keyThere && valueThere) registry.set(kKey, kName, type, bytes);
  int queries = 0;
  if (changes && keyThere && valueThere) {
    registry.afterQuery = [&] {
      if (++queries == 1) registry.set(kKey, kName, laterType, laterBytes);
    };
  }

  settings::Registry store(registry);
  const auto got = store.GetSettingString(platform::kHkeyCurrentUser, kKey, kName);

  std::optional<std::string> expected;
  if (keyThere && valueThere && type == platform::kRegSz) {
    if (!changes) {
      expected = BeforeNul(bytes);
    } else if (laterBytes.size() <= bytes.size()) {
      expected = BeforeNul(laterBytes);  // the second query's type is not looked at
    }
  }
  RS_FUZZ_CHECK(got == expected);
  RS_FUZZ_CHECK(registry.openHandles() == 0);
  RS_FUZZ_CHECK(registry.setCalls == 0);
}

void CheckSaveThenRead(FuzzedDataProvider& in) {
  const std::string text = in.ConsumeRemainingBytesAsString();
  test::FakeRegistry registry;
  settings::Registry store(registry);
  store.SaveSettingString(platform::kHkeyCurrentUser, kKey, kName, text);
  const auto* stored = registry.get(kKey, kName);
  RS_FUZZ_CHECK(stored && stored->type == platform::kRegSz);
  RS_FUZZ_CHECK(std::string(stored->bytes.begin(), stored->bytes.end()) == text + '\0');
  RS_FUZZ_CHECK(store.GetSettingString(platform::kHkeyCurrentUser, kKey, kName) == BeforeNul(text));
  RS_FUZZ_CHECK(registry.openHandles() == 0);
}

}  // namespace
}  // namespace rs::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider in(bytes, size);
  rs::fuzz::CheckRead(in);
  rs::fuzz::CheckSaveThenRead(in);
  return 0;
}
