#include "lookup/SiteLookup.h"

#include <string_view>

namespace rs::lookup {

namespace {
constexpr std::string_view kPayloadSource =
    "abcdefghijklmnopqrstuvwabcdefghijklmnopqrstuvwabcdefghijklmnopqrstuvwabcdefghijklmnopqrstuvw"
    "abcdefghijklmnopqrstuvwabcdefghijklm";
static_assert(kPayloadSource.size() == 128);
constexpr std::size_t kPayloadLength = 32;
}  // namespace

std::int32_t LoByte(std::int16_t w) { return w & 255; }
std::int32_t HiByte(std::int16_t w) { return (w / 256) & 255; }

bool WinsockVersionSupported(std::int32_t major, std::int32_t minor) {
  return major > 1 || (major == 1 && minor >= 1);
}

std::string EchoPayload() { return std::string(kPayloadSource.substr(0, kPayloadLength)); }

std::string DottedAddress(const std::array<std::uint8_t, 4>& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
         std::to_string(a[3]);
}

}  // namespace rs::lookup
