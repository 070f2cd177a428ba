// Find IP: a Winsock 1.1 session around the name query, then a probe of five ICMP echo requests.
#include <cstring>
#include <string>
#include <string_view>

#include "app/Ravelstone.h"
#include "app/RavelstoneLayout.h"
#include "hosts/Text.h"
#include "lookup/SiteLookup.h"

namespace rs::app {

namespace id = ravelstone_ids;
using namespace lookup;

namespace {
constexpr std::string_view kErrorTitle = "RodeVu error";
}  // namespace

void Ravelstone::RodeVu_Click() {
  // For the whole command, not only the probe: a message box on the way may also let the window
  // take input, and no second Find IP may replace the handle or the session under this one.
  Lookup.probeRunning = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{Lookup.probeRunning};

  if (!vbWSAStartup()) return;
  if (Text(id::SiteAddressT).empty()) vbGetHostName();
  if (hosts::TrimSpaces(Text(id::SiteAddressT)).empty()) {
    services_.messageBox.show("No Site Address Specified!", platform::mb::kOkOnly, kErrorTitle);
    vbWSACleanup();
    return;
  }
  // A failed lookup or a failed handle still leads to the five requests, the close and the cleanup.
  vbGetHostByName();
  vbIcmpCreateFile();
  Lookup.IpOptions.info.Ttl = kEchoTtl;
  vbIcmpSendEcho();
  if (app().ended()) return;  // Exit pressed while the probe let the window handle its events
  vbIcmpCloseHandle();
  if (!vbWSACleanup()) return;
  if (Text(id::IPnumberT) == "0.0.0.0") {
    services_.messageBox.show("You need to enter a valid site address or you are not connected to the internet",
                              platform::mb::kOkOnly, "Invalid");
  }
}

bool Ravelstone::vbWSAStartup() {
  if (services_.winsock.WSAStartup(kWinsockVersion, Lookup.WsaData) != 0) {
    services_.messageBox.show("WSock32.dll is not responding!", platform::mb::kOkOnly, kErrorTitle);
  }
  // Checked even after a failed start: WsaData then holds what an earlier start left in it.
  const auto version = static_cast<std::int16_t>(Lookup.WsaData.wVersion);
  const auto major = LoByte(version);
  const auto minor = HiByte(version);
  if (!WinsockVersionSupported(major, minor)) {
    services_.messageBox.show(
        "WinSock Version " + std::to_string(major) + "." + std::to_string(minor) + " is not supported ",
        platform::mb::kOkOnly, kErrorTitle);
    app().endProgram();
    return false;
  }
  return true;
}

void Ravelstone::vbGetHostName() {
  Lookup.HostName.assign(kHostNameLength, '\0');
  if (services_.winsock.gethostname(Lookup.HostName.data(), kHostNameLength) == platform::kSocketError) {
    services_.messageBox.show("WSock32 Error " + std::to_string(services_.winsock.WSAGetLastError()),
                              platform::mb::kOkOnly, kErrorTitle);
    return;
  }
  if (const auto end = Lookup.HostName.find('\0'); end != std::string::npos) Lookup.HostName.resize(end);
  SetText(id::SiteAddressT, Lookup.HostName);
}

void Ravelstone::vbGetHostByName() {
  Lookup.HostName = Text(id::SiteAddressT);
  const auto address = services_.winsock.gethostbyname(Lookup.HostName);
  if (!address) {
    Lookup.DestAddress = 0;
    SetText(id::IPnumberT, "0.0.0.0");
    return;
  }
  Lookup.AddressChars = *address;
  // The bytes as they stand in memory: network byte order, which the probe passes on unchanged.
  std::memcpy(&Lookup.DestAddress, Lookup.AddressChars.data(), sizeof Lookup.DestAddress);
  SetText(id::IPnumberT, DottedAddress(Lookup.AddressChars));
}

bool Ravelstone::vbWSACleanup() {
  const int result = services_.winsock.WSACleanup();
  if (result != 0) {
    services_.messageBox.show("WSock32 Error - " + std::to_string(result) + " occurred in Cleanup",
                              platform::mb::kOkOnly, kErrorTitle);
    app().endProgram();
    return false;
  }
  return true;
}

void Ravelstone::vbIcmpCreateFile() {
  Lookup.IcmpHandle = services_.icmp.IcmpCreateFile();
  if (Lookup.IcmpHandle == platform::kInvalidIcmpHandle) {
    services_.messageBox.show("Unable to Create File Handle", platform::mb::kOkOnly, "VAVoza32");
  }
}

void Ravelstone::vbIcmpSendEcho() {
  Lookup.EchoPayload = EchoPayload();
  for (int request = 1; request <= kEchoRequests; ++request) {
    services_.windows.processPendingEvents();
    if (app().ended()) return;
    // The reply count is not used: a request that gets no answer is simply followed by the next.
    services_.icmp.IcmpSendEcho(Lookup.IcmpHandle, Lookup.DestAddress, Lookup.EchoPayload.data(),
                                static_cast<std::uint16_t>(Lookup.EchoPayload.size()), &Lookup.IpOptions.info,
                                &Lookup.EchoReply, sizeof Lookup.EchoReply, kEchoTimeoutMs);
  }
}

void Ravelstone::vbIcmpCloseHandle() {
  if (!services_.icmp.IcmpCloseHandle(Lookup.IcmpHandle)) {
    services_.messageBox.show("RodeVu Closed with Error", platform::mb::kOkOnly, kErrorTitle);
  }
}

}  // namespace rs::app
