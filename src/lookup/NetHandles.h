// Scoped holders for what one Find IP opens: the Winsock session and the ICMP handle. The command
// gives each back by an explicit step whose result it reports; a holder left while still open
// (an exception on the way) gives its own back, silently.
#pragma once

#include <cstdint>

#include "platform/Net.h"

namespace rs::lookup {

class WinsockSession {
 public:
  explicit WinsockSession(platform::Winsock& winsock) : winsock_(winsock) {}
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  ~WinsockSession();

  // WSAStartup's result. Only a start that returned 0 holds a session.
  int Start(std::uint16_t version, platform::WsaData& data);
  // WSACleanup's result. It is called even after a failed start: the command always ends its
  // session, and it is that call's failure the user hears of.
  int End();
  // The program ends: an open session is left to the system.
  void Release() { open_ = false; }

 private:
  platform::Winsock& winsock_;
  bool open_ = false;
};

class IcmpFile {
 public:
  explicit IcmpFile(platform::Icmp& icmp) : icmp_(icmp) {}
  IcmpFile(const IcmpFile&) = delete;
  IcmpFile& operator=(const IcmpFile&) = delete;
  ~IcmpFile();

  // False when no handle could be created. The invalid handle is kept all the same: the echoes
  // and the close still go to it, and fail.
  bool Open();
  platform::IcmpHandle get() const { return handle_; }
  // IcmpCloseHandle's result, for the invalid handle too.
  bool Close();
  // The program ends: an open handle is left to the system.
  void Release() { open_ = false; }

 private:
  platform::Icmp& icmp_;
  platform::IcmpHandle handle_ = platform::kInvalidIcmpHandle;
  bool open_ = false;
};

}  // namespace rs::lookup
