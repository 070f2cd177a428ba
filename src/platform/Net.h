// Ports for Winsock 1.1 and the ICMP echo service, shaped like the calls they wrap.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace rs::platform {

struct WsaData {
  std::uint16_t wVersion = 0;
  std::uint16_t wHighVersion = 0;
  std::string szDescription;
  std::string szSystemStatus;
  std::uint16_t iMaxSockets = 0;
  std::uint16_t iMaxUdpDg = 0;
};

inline constexpr int kSocketError = -1;

class Winsock {
 public:
  virtual ~Winsock() = default;
  // Like the real call, a failing start may leave `data` as it was.
  virtual int WSAStartup(std::uint16_t versionRequested, WsaData& data) = 0;
  virtual int WSACleanup() = 0;
  virtual int WSAGetLastError() = 0;
  virtual int gethostname(char* name, int length) = 0;
  // The four bytes of the host entry's first address as they stand in memory, or nothing when
  // gethostbyname returns no entry.
  virtual std::optional<std::array<std::uint8_t, 4>> gethostbyname(const std::string& name) = 0;
};

// IP_OPTION_INFORMATION as the platform lays it out (8 bytes on 32-bit Windows).
struct IpOptionInformation {
  std::uint8_t Ttl = 0;
  std::uint8_t Tos = 0;
  std::uint8_t Flags = 0;
  std::uint8_t OptionsSize = 0;
  std::uint32_t OptionsData = 0;  // a 32-bit pointer, always null here
};

using IcmpHandle = std::uintptr_t;
inline constexpr IcmpHandle kInvalidIcmpHandle = ~IcmpHandle{0};

class Icmp {
 public:
  virtual ~Icmp() = default;
  virtual IcmpHandle IcmpCreateFile() = 0;
  // destination in network byte order, as the host entry holds it. Returns the reply count.
  virtual std::uint32_t IcmpSendEcho(IcmpHandle handle, std::uint32_t destination, const void* requestData,
                                     std::uint16_t requestSize, const IpOptionInformation* options,
                                     void* replyBuffer, std::uint32_t replySize, std::uint32_t timeoutMs) = 0;
  virtual bool IcmpCloseHandle(IcmpHandle handle) = 0;
};

}  // namespace rs::platform
