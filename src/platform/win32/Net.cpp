// Placeholder until the lookup backend lands: every call fails.
#include "platform/win32/Net.h"

namespace rs::platform::win32 {

int Win32Winsock::WSAStartup(std::uint16_t, WsaData&) { return -1; }
int Win32Winsock::WSACleanup() { return 0; }
int Win32Winsock::WSAGetLastError() { return 0; }
int Win32Winsock::gethostname(char*, int) { return kSocketError; }
std::optional<std::array<std::uint8_t, 4>> Win32Winsock::gethostbyname(const std::string&) { return std::nullopt; }

IcmpHandle Win32Icmp::IcmpCreateFile() { return kInvalidIcmpHandle; }
std::uint32_t Win32Icmp::IcmpSendEcho(IcmpHandle, std::uint32_t, const void*, std::uint16_t,
                                      const IpOptionInformation*, void*, std::uint32_t, std::uint32_t) {
  return 0;
}
bool Win32Icmp::IcmpCloseHandle(IcmpHandle) { return false; }

}  // namespace rs::platform::win32
