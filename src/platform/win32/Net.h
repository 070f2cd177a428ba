// Winsock 1.1 (wsock32.dll) and ICMP (icmp.dll), both loaded at run time from System32, behind
// the ports.
#pragma once

#include "platform/Net.h"

namespace rs::platform::win32 {

class Win32Winsock final : public Winsock {
 public:
  int WSAStartup(std::uint16_t versionRequested, WsaData& data) override;
  int WSACleanup() override;
  int WSAGetLastError() override;
  int gethostname(char* name, int length) override;
  std::optional<std::array<std::uint8_t, 4>> gethostbyname(const std::string& name) override;
};

class Win32Icmp final : public Icmp {
 public:
  IcmpHandle IcmpCreateFile() override;
  std::uint32_t IcmpSendEcho(IcmpHandle handle, std::uint32_t destination, const void* requestData,
                             std::uint16_t requestSize, const IpOptionInformation* options, void* replyBuffer,
                             std::uint32_t replySize, std::uint32_t timeoutMs) override;
  bool IcmpCloseHandle(IcmpHandle handle) override;
};

}  // namespace rs::platform::win32
