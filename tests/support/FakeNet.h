// Scripted Winsock and ICMP: report any version or failure, and record every call.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Net.h"

namespace rs::test {

class FakeWinsock final : public platform::Winsock {
 public:
  int WSAStartup(std::uint16_t versionRequested, platform::WsaData& data) override {
    startupRequests.push_back(versionRequested);
    if (startupResult != 0) return startupResult;
    data = reported;
    return 0;
  }
  int WSACleanup() override {
    ++cleanups;
    return cleanupResult;
  }
  int WSAGetLastError() override { return lastError; }
  int gethostname(char* name, int length) override {
    hostnameLengths.push_back(length);
    if (!hostName) return platform::kSocketError;
    std::strncpy(name, hostName->c_str(), static_cast<std::size_t>(length));
    return 0;
  }
  std::optional<std::array<std::uint8_t, 4>> gethostbyname(const std::string& name) override {
    lookedUp.push_back(name);
    for (const auto& [n, addr] : hosts)
      if (n == name) return addr;
    return std::nullopt;
  }

  int startupResult = 0;
  platform::WsaData reported{257, 514, "Fake", "Running", 100, 512};
  int cleanupResult = 0;
  int lastError = 0;
  std::optional<std::string> hostName = "fakehost";
  std::vector<std::pair<std::string, std::array<std::uint8_t, 4>>> hosts;
  std::vector<std::uint16_t> startupRequests;
  std::vector<int> hostnameLengths;
  std::vector<std::string> lookedUp;
  int cleanups = 0;
};

class FakeIcmp final : public platform::Icmp {
 public:
  struct Echo {
    platform::IcmpHandle handle;
    std::uint32_t destination;
    std::string data;
    std::uint16_t requestSize;
    platform::IpOptionInformation options;
    bool optionsGiven;
    std::uint32_t replySize;
    std::uint32_t timeoutMs;
  };
  platform::IcmpHandle IcmpCreateFile() override {
    ++creates;
    return createFails ? platform::kInvalidIcmpHandle : handle;
  }
  std::uint32_t IcmpSendEcho(platform::IcmpHandle h, std::uint32_t destination, const void* requestData,
                             std::uint16_t requestSize, const platform::IpOptionInformation* options,
                             void* /*replyBuffer*/, std::uint32_t replySize, std::uint32_t timeoutMs) override {
    echoes.push_back({h, destination, std::string(static_cast<const char*>(requestData), requestSize), requestSize,
                      options ? *options : platform::IpOptionInformation{}, options != nullptr, replySize,
                      timeoutMs});
    if (duringEcho) duringEcho();
    return h == handle ? 1 : 0;
  }
  bool IcmpCloseHandle(platform::IcmpHandle h) override {
    closed.push_back(h);
    return h == handle;
  }

  platform::IcmpHandle handle = 0x4242;
  bool createFails = false;
  int creates = 0;
  std::vector<Echo> echoes;
  std::vector<platform::IcmpHandle> closed;
  std::function<void()> duringEcho;
};

}  // namespace rs::test
