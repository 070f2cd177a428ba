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

// When a test points both fakes at one journal, it reads the calls of both in the order they came.
using NetJournal = std::vector<std::string>;

class FakeWinsock final : public platform::Winsock {
 public:
  int WSAStartup(std::uint16_t versionRequested, platform::WsaData& data) override {
    note("WSAStartup");
    startupRequests.push_back(versionRequested);
    if (startupResult != 0) return startupResult;
    data = reported;
    return 0;
  }
  int WSACleanup() override {
    note("WSACleanup");
    ++cleanups;
    return cleanupResult;
  }
  int WSAGetLastError() override { return lastError; }
  int gethostname(char* name, int length) override {
    note("gethostname");
    hostnameLengths.push_back(length);
    if (!hostName) return platform::kSocketError;
    std::strncpy(name, hostName->c_str(), static_cast<std::size_t>(length));
    return 0;
  }
  std::optional<std::array<std::uint8_t, 4>> gethostbyname(const std::string& name) override {
    note("gethostbyname " + name);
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
  NetJournal* journal = nullptr;

 private:
  void note(std::string call) {
    if (journal) journal->push_back(std::move(call));
  }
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
    const void* optionsAt;  // where the program keeps its option record
    const void* replyAt;    // and its reply buffer
  };
  platform::IcmpHandle IcmpCreateFile() override {
    note("IcmpCreateFile");
    ++creates;
    return createFails ? platform::kInvalidIcmpHandle : handle;
  }
  std::uint32_t IcmpSendEcho(platform::IcmpHandle h, std::uint32_t destination, const void* requestData,
                             std::uint16_t requestSize, const platform::IpOptionInformation* options,
                             void* replyBuffer, std::uint32_t replySize, std::uint32_t timeoutMs) override {
    note("IcmpSendEcho");
    echoes.push_back({h, destination, std::string(static_cast<const char*>(requestData), requestSize), requestSize,
                      options ? *options : platform::IpOptionInformation{}, options != nullptr, replySize,
                      timeoutMs, options, replyBuffer});
    if (duringEcho) duringEcho();
    return h == handle ? 1 : 0;
  }
  bool IcmpCloseHandle(platform::IcmpHandle h) override {
    note("IcmpCloseHandle");
    closed.push_back(h);
    return h == handle;
  }

  platform::IcmpHandle handle = 0x4242;
  bool createFails = false;
  int creates = 0;
  std::vector<Echo> echoes;
  std::vector<platform::IcmpHandle> closed;
  std::function<void()> duringEcho;
  NetJournal* journal = nullptr;

 private:
  void note(std::string call) {
    if (journal) journal->push_back(std::move(call));
  }
};

}  // namespace rs::test
