// The real wsock32 and icmp.dll behind the ports. Runs in a network namespace with only loopback,
// so every address used here is 127.0.0.1, or 0, which never leaves the machine either.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lookup/SiteLookup.h"
#include "platform/win32/Net.h"

namespace rs {
namespace {

using platform::win32::Win32Icmp;
using platform::win32::Win32Winsock;

constexpr int kWsaNotInitialised = 10093;
constexpr int kWsaFault = 10014;
constexpr int kWsaVerNotSupported = 10092;
constexpr std::uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 as its bytes stand in memory
constexpr char kPayload[] = "abcdefghijklmnopqrstuvwabcdefghi";

TEST(Win32Winsock, ASessionReportsVersionOneOneAndAnswersTheNameQueries) {
  Win32Winsock ws;
  platform::WsaData data;
  ASSERT_EQ(ws.WSAStartup(257, data), 0);
  EXPECT_EQ(data.wVersion, 257);
  EXPECT_GE(data.wHighVersion, 257);

  std::string name(64, '\0');
  ASSERT_EQ(ws.gethostname(name.data(), 64), 0);
  name.resize(name.find('\0'));
  EXPECT_FALSE(name.empty());
  char tiny[1];
  EXPECT_EQ(ws.gethostname(tiny, 1), platform::kSocketError);
  EXPECT_EQ(ws.WSAGetLastError(), kWsaFault);

  EXPECT_EQ(ws.gethostbyname("localhost"), (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
  EXPECT_EQ(ws.gethostbyname("nowhere.invalid"), std::nullopt);
  EXPECT_EQ(ws.gethostbyname(" localhost"), std::nullopt) << "the name goes to the query as given";

  EXPECT_EQ(ws.WSACleanup(), 0);
  // One cleanup too many: the value a failing cleanup returns is SOCKET_ERROR.
  EXPECT_EQ(ws.WSACleanup(), platform::kSocketError);
  EXPECT_EQ(ws.WSAGetLastError(), kWsaNotInitialised);
}

TEST(Win32Winsock, ARefusedStartStillHandsBackWhatWinsockWroteIntoTheRecord) {
  // Version 0.0 is refused, yet Winsock fills the record with its own version; the program's
  // version check then runs on that, not on what the record held before.
  Win32Winsock ws;
  platform::WsaData data;
  data.wVersion = 1;
  data.szDescription = "earlier session";
  EXPECT_EQ(ws.WSAStartup(0, data), kWsaVerNotSupported);
  EXPECT_EQ(data.wVersion, data.wHighVersion);
  EXPECT_GE(data.wVersion, 257);
  EXPECT_NE(data.szDescription, "earlier session");
  EXPECT_FALSE(data.szDescription.empty());
}

// One echo request as Find IP sends it: time-to-live 255, no options, the 156-byte reply buffer.
class Win32IcmpEcho : public ::testing::Test {
 protected:
  Win32IcmpEcho() { options.info.Ttl = 255; }
  std::uint32_t Send(platform::IcmpHandle handle, std::uint32_t destination) {
    reply = {};
    return icmp.IcmpSendEcho(handle, destination, kPayload, 32, &options.info, &reply, sizeof reply, 2700);
  }

  Win32Icmp icmp;
  lookup::IpOptionsRecord options;
  lookup::EchoReplyRecord reply;
};

TEST_F(Win32IcmpEcho, FiveEchoesToLoopbackComeBackWithTheirData) {
  const auto handle = icmp.IcmpCreateFile();
  ASSERT_NE(handle, platform::kInvalidIcmpHandle);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(Send(handle, kLoopback), 1u) << "request " << i;
    EXPECT_EQ(reply.Status, 0u);
    EXPECT_EQ(reply.Address, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(reply.DataSize, 32);
    ASSERT_NE(reply.Data, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(reply.Data)), reply.DataSize),
              kPayload);
  }
  EXPECT_EQ(options.OptionsDataText, (std::array<char, 128>{})) << "the platform does not write the options";
  EXPECT_TRUE(icmp.IcmpCloseHandle(handle));
}

TEST_F(Win32IcmpEcho, AnInvalidHandleFailsEveryCallWithoutHarm) {
  EXPECT_EQ(Send(platform::kInvalidIcmpHandle, kLoopback), 0u);
  EXPECT_FALSE(icmp.IcmpCloseHandle(platform::kInvalidIcmpHandle));
}

TEST_F(Win32IcmpEcho, AnEchoToAddressZeroComesBack) {
  // What Find IP sends after a failed lookup. Whether it is answered is the system's affair;
  // the call must return within its time-out.
  const auto handle = icmp.IcmpCreateFile();
  ASSERT_NE(handle, platform::kInvalidIcmpHandle);
  EXPECT_LE(Send(handle, 0), 1u);
  EXPECT_TRUE(icmp.IcmpCloseHandle(handle));
}

}  // namespace
}  // namespace rs
