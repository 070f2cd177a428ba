#include "lookup/NetHandles.h"

namespace rs::lookup {

WinsockSession::~WinsockSession() {
  if (open_) winsock_.WSACleanup();
}

int WinsockSession::Start(std::uint16_t version, platform::WsaData& data) {
  const int result = winsock_.WSAStartup(version, data);
  open_ = result == 0;
  return result;
}

int WinsockSession::End() {
  open_ = false;
  return winsock_.WSACleanup();
}

IcmpFile::~IcmpFile() {
  if (open_) icmp_.IcmpCloseHandle(handle_);
}

bool IcmpFile::Open() {
  handle_ = icmp_.IcmpCreateFile();
  open_ = handle_ != platform::kInvalidIcmpHandle;
  return open_;
}

bool IcmpFile::Close() {
  open_ = false;
  return icmp_.IcmpCloseHandle(handle_);
}

}  // namespace rs::lookup
