// The site lookup behind Find IP: its steps over Winsock and ICMP, the state the main window keeps
// between commands, and the records the echo probe hands to the platform byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lookup/NetHandles.h"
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

// What the lookup keeps from one command to the next; each command sets anew what it uses.
struct SiteLookupState {
  platform::WsaData WsaData;
  std::string HostName;
  std::uint32_t DestAddress = 0;  // network byte order, as the host entry holds it
  std::array<std::uint8_t, 4> AddressChars{};
  std::string EchoPayload;
  IpOptionsRecord IpOptions;
  EchoReplyRecord EchoReply;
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

// One Find IP's steps, in the order the command runs them. It lives for one command: the session
// and the ICMP handle it opens go back by its steps, or when it is left on any other way.
class SiteLookup {
 public:
  SiteLookup(platform::Winsock& winsock, platform::Icmp& icmp, SiteLookupState& state)
      : winsock_(winsock), icmp_(icmp), state_(state), session_(winsock), icmpFile_(icmp) {}

  struct StartResult {
    bool responding;  // WSAStartup returned 0
    // The version in WsaData, which a failed start leaves as an earlier one filled it.
    std::int32_t major, minor;
    bool supported;
  };
  StartResult StartSession();

  struct LocalName {
    std::optional<std::string> name;  // absent when gethostname failed
    int error = 0;                    // WSAGetLastError's code then
  };
  LocalName LocalHostName();

  // Looks `site` up exactly as given and keeps its first address for the probe (0 when it does
  // not resolve). Returns that address in dotted form, or nothing.
  std::optional<std::string> Resolve(const std::string& site);

  // False when no handle could be created; the probe goes on with the invalid one.
  bool OpenIcmp();
  // Sends the echo requests, asking `goOn` before each whether to: the caller lets the window
  // handle its events there. False when it said no. No reply count is looked at.
  bool SendEchoes(const std::function<bool()>& goOn);
  // IcmpCloseHandle's result.
  bool CloseIcmp();
  // WSACleanup's result.
  int EndSession();
  // The program has ended: nothing more is called, and what is still open is left to the system.
  void LeaveToSystem();

 private:
  platform::Winsock& winsock_;
  platform::Icmp& icmp_;
  SiteLookupState& state_;
  // Declared in the order they open, so that the handle goes back before the session ends.
  WinsockSession session_;
  IcmpFile icmpFile_;
};

}  // namespace rs::lookup
