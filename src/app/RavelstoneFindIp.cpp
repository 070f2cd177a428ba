// Find IP: a Winsock 1.1 session around the name query, then a probe of five ICMP echo requests.
// The lookup runs the steps; the procedures here say what the window shows of each.
#include <string>
#include <string_view>

#include "app/Ravelstone.h"
#include "app/RavelstoneLayout.h"
#include "hosts/entry/HostNames.h"
#include "hosts/entry/Text.h"
#include "lookup/SiteLookup.h"
#include "platform/ScopeGuard.h"

namespace rs::app {

namespace id = ravelstone_ids;

namespace {
constexpr std::string_view kErrorTitle = "RodeVu error";
}  // namespace

void Ravelstone::RodeVu_Click() {
  // For the whole command, not only the probe: a message box on the way may also let the window
  // take input, and no second Find IP may replace the handle or the session under this one.
  findIp_.emplace(services_.winsock, services_.icmp, Lookup);
  const platform::ScopeGuard done([this] {
    // Once the program has ended no further call goes out: what is still open is left to the system.
    if (app().ended()) findIp_->LeaveToSystem();
    findIp_.reset();
  });

  if (!vbWSAStartup()) return;
  if (Controls().SiteAddressT.text().empty()) vbGetHostName();
  if (hosts::TrimSpaces(Controls().SiteAddressT.text()).empty()) {
    Box("No Site Address Specified!", platform::mb::kOkOnly, kErrorTitle);
    vbWSACleanup();
    return;
  }
  // A failed lookup or a failed handle still leads to the five requests, the close and the cleanup.
  vbGetHostByName();
  vbIcmpCreateFile();
  vbIcmpSendEcho();
  if (app().ended()) return;  // Exit pressed while the probe let the window handle its events
  vbIcmpCloseHandle();
  if (!vbWSACleanup()) return;
  if (Controls().IPnumberT.text() == "0.0.0.0") {
    Box("You need to enter a valid site address or you are not connected to the internet",
                              platform::mb::kOkOnly, "Invalid");
  }
}

bool Ravelstone::vbWSAStartup() {
  const auto start = findIp_->StartSession();
  if (!start.responding) {
    Box("WSock32.dll is not responding!", platform::mb::kOkOnly, kErrorTitle);
  }
  // Checked even after a failed start: WsaData then holds what an earlier start left in it.
  if (!start.supported) {
    Box("WinSock Version " + std::to_string(start.major) + "." + std::to_string(start.minor) +
                                  " is not supported ",
                              platform::mb::kOkOnly, kErrorTitle);
    app().endProgram();
    return false;
  }
  return true;
}

void Ravelstone::vbGetHostName() {
  const auto local = findIp_->LocalHostName();
  if (!local.name) {
    Box("WSock32 Error " + std::to_string(local.error), platform::mb::kOkOnly, kErrorTitle);
    return;
  }
  Controls().SiteAddressT.setText(*local.name);
}

void Ravelstone::vbGetHostByName() {
  // A name with letters outside ASCII is asked for in its ASCII form, as browsers ask for it.
  Controls().IPnumberT.setText(
      findIp_->Resolve(hosts::LookupName(services_.idna, Controls().SiteAddressT.text())).value_or("0.0.0.0"));
}

bool Ravelstone::vbWSACleanup() {
  const int result = findIp_->EndSession();
  if (result != 0) {
    Box("WSock32 Error - " + std::to_string(result) + " occurred in Cleanup",
                              platform::mb::kOkOnly, kErrorTitle);
    app().endProgram();
    return false;
  }
  return true;
}

void Ravelstone::vbIcmpCreateFile() {
  if (!findIp_->OpenIcmp()) {
    Box("Unable to Create File Handle", platform::mb::kOkOnly, "VAVoza32");
  }
}

void Ravelstone::vbIcmpSendEcho() {
  findIp_->SendEchoes([this] {
    services_.windows.processPendingEvents();
    return !app().ended();
  });
}

void Ravelstone::vbIcmpCloseHandle() {
  if (!findIp_->CloseIcmp()) {
    Box("RodeVu Closed with Error", platform::mb::kOkOnly, kErrorTitle);
  }
}

}  // namespace rs::app
