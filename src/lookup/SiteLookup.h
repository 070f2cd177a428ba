// State of the site lookup that the main window keeps between Find IP commands, and the records
// the echo probe hands to the platform byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Net.h"

namespace rs::lookup {

// The request options of every echo request: the platform's 8-byte option record, then an
// options-data text that nothing fills and the platform does not read.
struct IpOptionsRecord {
  platform::IpOptionInformation info;
  std::array<char, 128> OptionsDataText{};
};
static_assert(sizeof(IpOptionsRecord) == 136);

// The reply buffer of every echo request: the platform's reply header, then a record shaped like
// IpOptionsRecord. The platform writes into it; nothing reads it afterwards.
struct EchoReplyRecord {
  std::array<std::uint8_t, 4> Address{};
  std::uint32_t Status = 0;
  std::uint32_t RoundTripTime = 0;
  std::uint16_t DataSize = 0;
  std::uint16_t Reserved = 0;
  std::uint32_t Data = 0;  // a 32-bit pointer
  IpOptionsRecord Options;
};
static_assert(sizeof(EchoReplyRecord) == 156);
static_assert(offsetof(EchoReplyRecord, Options) == 20);

struct SiteLookupState {
  platform::WsaData WsaData;
  std::string HostName;
  std::uint32_t DestAddress = 0;  // network byte order, as the host entry holds it
  std::array<std::uint8_t, 4> AddressChars{};
  platform::IcmpHandle IcmpHandle = 0;
  std::string EchoPayload;
  IpOptionsRecord IpOptions;
  EchoReplyRecord EchoReply;
  bool probeRunning = false;
};

std::int32_t LoByte(std::int16_t w);
std::int32_t HiByte(std::int16_t w);

// What Find IP asks of Winsock and sends in its probe.
inline constexpr std::uint16_t kWinsockVersion = 257;  // 1.1: major in the low byte, minor in the high
inline constexpr int kHostNameLength = 64;
inline constexpr int kEchoRequests = 5;
inline constexpr std::uint32_t kEchoTimeoutMs = 2700;
inline constexpr std::uint8_t kEchoTtl = 255;

// Whether a Winsock version, as major and minor, is 1.1 or later.
bool WinsockVersionSupported(std::int32_t major, std::int32_t minor);
// The 32 data bytes of every echo request.
std::string EchoPayload();
// The address as dotted decimal, its bytes in the order they stand.
std::string DottedAddress(const std::array<std::uint8_t, 4>& address);

}  // namespace rs::lookup
