#include "lookup/SiteLookup.h"

#include <cstring>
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

SiteLookup::StartResult SiteLookup::StartSession() {
  const bool responding = session_.Start(kWinsockVersion, state_.WsaData) == 0;
  const auto version = static_cast<std::int16_t>(state_.WsaData.wVersion);
  const auto major = LoByte(version);
  const auto minor = HiByte(version);
  return {responding, major, minor, WinsockVersionSupported(major, minor)};
}

SiteLookup::LocalName SiteLookup::LocalHostName() {
  state_.HostName.assign(kHostNameLength, '\0');
  if (winsock_.gethostname(state_.HostName.data(), kHostNameLength) == platform::kSocketError) {
    return {std::nullopt, winsock_.WSAGetLastError()};
  }
  if (const auto end = state_.HostName.find('\0'); end != std::string::npos) state_.HostName.resize(end);
  return {state_.HostName};
}

std::optional<std::string> SiteLookup::Resolve(const std::string& site) {
  state_.HostName = site;
  const auto address = winsock_.gethostbyname(state_.HostName);
  if (!address) {
    state_.DestAddress = 0;
    return std::nullopt;
  }
  state_.AddressChars = *address;
  // The bytes as they stand in memory: network byte order, which the probe passes on unchanged.
  std::memcpy(&state_.DestAddress, state_.AddressChars.data(), sizeof state_.DestAddress);
  return DottedAddress(state_.AddressChars);
}

bool SiteLookup::OpenIcmp() { return icmpFile_.Open(); }

bool SiteLookup::SendEchoes(const std::function<bool()>& goOn) {
  state_.IpOptions.info.Ttl = kEchoTtl;
  state_.EchoPayload = EchoPayload();
  for (int request = 1; request <= kEchoRequests; ++request) {
    if (!goOn()) return false;
    // A request that gets no answer is simply followed by the next.
    icmp_.IcmpSendEcho(icmpFile_.get(), state_.DestAddress, state_.EchoPayload.data(),
                       static_cast<std::uint16_t>(state_.EchoPayload.size()), &state_.IpOptions.info,
                       &state_.EchoReply, sizeof state_.EchoReply, kEchoTimeoutMs);
  }
  return true;
}

bool SiteLookup::CloseIcmp() { return icmpFile_.Close(); }

int SiteLookup::EndSession() { return session_.End(); }

void SiteLookup::LeaveToSystem() {
  icmpFile_.Release();
  session_.Release();
}

}  // namespace rs::lookup
