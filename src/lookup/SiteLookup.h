// State of the site lookup that the main window keeps between Find IP commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Net.h"

namespace rs::lookup {

struct SiteLookupState {
  platform::WsaData WsaData;
  std::string HostName;
  std::uint32_t DestAddress = 0;
  platform::IcmpHandle IcmpHandle = 0;
  std::string EchoPayload;
  bool probeRunning = false;
};

std::int32_t LoByte(std::int16_t w);
std::int32_t HiByte(std::int16_t w);

}  // namespace rs::lookup
