// Winsock 1.1 from wsock32.dll, and the ICMP echo service from icmp.dll, both loaded from System32
// when first used: neither is a KnownDLL, so an import of them would be looked for beside the exe.
#include "platform/win32/Net.h"

#include "platform/win32/SystemDlls.h"
#include "platform/win32/Win32.h"

#include <winsock.h>

#include <ipexport.h>

#include <cstddef>
#include <cstring>

namespace rs::platform::win32 {

// The port's option record goes to the platform as it is: same bytes, same places.
static_assert(sizeof(void*) == 4, "the echo records are laid out for 32-bit Windows");
static_assert(sizeof(IP_OPTION_INFORMATION) == sizeof(IpOptionInformation));
static_assert(offsetof(IP_OPTION_INFORMATION, Ttl) == offsetof(IpOptionInformation, Ttl));
static_assert(offsetof(IP_OPTION_INFORMATION, Tos) == offsetof(IpOptionInformation, Tos));
static_assert(offsetof(IP_OPTION_INFORMATION, Flags) == offsetof(IpOptionInformation, Flags));
static_assert(offsetof(IP_OPTION_INFORMATION, OptionsSize) == offsetof(IpOptionInformation, OptionsSize));
static_assert(offsetof(IP_OPTION_INFORMATION, OptionsData) == offsetof(IpOptionInformation, OptionsData));
// The reply header the platform writes first: 20 bytes of fields, then the options record.
static_assert(offsetof(ICMP_ECHO_REPLY, Options) == 20 && sizeof(ICMP_ECHO_REPLY) == 28);
// kInvalidIcmpHandle is INVALID_HANDLE_VALUE, ~0, what IcmpCreateFile returns when it fails.

namespace {

template <std::size_t N>
void CopyText(char (&to)[N], const std::string& from) {
  const auto n = from.size() < N - 1 ? from.size() : N - 1;
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

template <std::size_t N>
std::string TextOf(const char (&from)[N]) {
  return std::string(from, strnlen(from, N));
}

using IcmpCreateFileFn = HANDLE(WINAPI*)();
using IcmpSendEchoFn = DWORD(WINAPI*)(HANDLE, IPAddr, LPVOID, WORD, PIP_OPTION_INFORMATION, LPVOID, DWORD, DWORD);
using IcmpCloseHandleFn = BOOL(WINAPI*)(HANDLE);

// icmp.dll is looked up at run time, once; a system without it simply has no ICMP service.
struct IcmpDll {
  IcmpCreateFileFn create = SystemFunction<IcmpCreateFileFn>(L"icmp.dll", "IcmpCreateFile");
  IcmpSendEchoFn send = SystemFunction<IcmpSendEchoFn>(L"icmp.dll", "IcmpSendEcho");
  IcmpCloseHandleFn close = SystemFunction<IcmpCloseHandleFn>(L"icmp.dll", "IcmpCloseHandle");
};

const IcmpDll& Dll() {
  static const IcmpDll dll;
  return dll;
}

// The Winsock 1.1 calls, with the types of winsock.h's declarations, which are never called.
template <typename Function>
Function Wsock32(const char* name) {
  return SystemFunction<Function>(L"wsock32.dll", name);
}

struct WinsockDll {
  decltype(&::WSAStartup) startup = Wsock32<decltype(&::WSAStartup)>("WSAStartup");
  decltype(&::WSACleanup) cleanup = Wsock32<decltype(&::WSACleanup)>("WSACleanup");
  decltype(&::WSAGetLastError) lastError = Wsock32<decltype(&::WSAGetLastError)>("WSAGetLastError");
  decltype(&::gethostname) hostName = Wsock32<decltype(&::gethostname)>("gethostname");
  decltype(&::gethostbyname) hostByName = Wsock32<decltype(&::gethostbyname)>("gethostbyname");
};

// Without wsock32.dll, which every Windows has, each call fails; the start with WSASYSNOTREADY, so
// the user sees the box of a start that failed.
const WinsockDll& Winsock11() {
  static const WinsockDll dll;
  return dll;
}

// Wine takes an ICMP handle for a pointer and faults on INVALID_HANDLE_VALUE where Windows
// answers with a failure; so a handle that was never created gets that failure here.
bool Unusable(IcmpHandle handle) { return handle == kInvalidIcmpHandle || handle == 0; }

}  // namespace

int Win32Winsock::WSAStartup(std::uint16_t versionRequested, WsaData& data) {
  // Start from what the record holds, so that a start which fills nothing leaves it as it was.
  WSADATA raw{};
  raw.wVersion = data.wVersion;
  raw.wHighVersion = data.wHighVersion;
  CopyText(raw.szDescription, data.szDescription);
  CopyText(raw.szSystemStatus, data.szSystemStatus);
  raw.iMaxSockets = data.iMaxSockets;
  raw.iMaxUdpDg = data.iMaxUdpDg;
  const auto& dll = Winsock11();
  const int result = dll.startup ? dll.startup(versionRequested, &raw) : WSASYSNOTREADY;
  data.wVersion = raw.wVersion;
  data.wHighVersion = raw.wHighVersion;
  data.szDescription = TextOf(raw.szDescription);
  data.szSystemStatus = TextOf(raw.szSystemStatus);
  data.iMaxSockets = raw.iMaxSockets;
  data.iMaxUdpDg = raw.iMaxUdpDg;
  return result;
}

int Win32Winsock::WSACleanup() {
  const auto& dll = Winsock11();
  return dll.cleanup ? dll.cleanup() : SOCKET_ERROR;
}

int Win32Winsock::WSAGetLastError() {
  const auto& dll = Winsock11();
  return dll.lastError ? dll.lastError() : WSANOTINITIALISED;
}

int Win32Winsock::gethostname(char* name, int length) {
  const auto& dll = Winsock11();
  return dll.hostName ? dll.hostName(name, length) : SOCKET_ERROR;
}

std::optional<std::array<std::uint8_t, 4>> Win32Winsock::gethostbyname(const std::string& name) {
  const auto& dll = Winsock11();
  if (!dll.hostByName) return std::nullopt;
  const hostent* entry = dll.hostByName(name.c_str());
  // An entry always lists an address; an empty list is treated like no entry rather than read.
  if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) return std::nullopt;
  std::array<std::uint8_t, 4> address;
  std::memcpy(address.data(), entry->h_addr_list[0], address.size());
  return address;
}

IcmpHandle Win32Icmp::IcmpCreateFile() {
  const auto& dll = Dll();
  if (!dll.create) return kInvalidIcmpHandle;
  return reinterpret_cast<IcmpHandle>(dll.create());
}

std::uint32_t Win32Icmp::IcmpSendEcho(IcmpHandle handle, std::uint32_t destination, const void* requestData,
                                      std::uint16_t requestSize, const IpOptionInformation* options,
                                      void* replyBuffer, std::uint32_t replySize, std::uint32_t timeoutMs) {
  const auto& dll = Dll();
  if (!dll.send || Unusable(handle)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return dll.send(reinterpret_cast<HANDLE>(handle), destination, const_cast<void*>(requestData), requestSize,
                  reinterpret_cast<PIP_OPTION_INFORMATION>(const_cast<IpOptionInformation*>(options)), replyBuffer,
                  replySize, timeoutMs);
}

bool Win32Icmp::IcmpCloseHandle(IcmpHandle handle) {
  const auto& dll = Dll();
  if (!dll.close || Unusable(handle)) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return dll.close(reinterpret_cast<HANDLE>(handle)) != FALSE;
}

}  // namespace rs::platform::win32
