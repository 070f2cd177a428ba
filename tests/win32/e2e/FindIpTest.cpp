// Find IP on the real program, in the private network namespace the Windows tests run in: only
// loopback is up, so everything the probe sends stays on this machine and a capture on lo sees it,
// and the resolver asks a name server on 127.0.0.1, which a test may play.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Driver.h"
#include "Fixture.h"
#include "app/RavelstoneLayout.h"
#include "support/Texts.h"

namespace rs::e2e {
namespace {

namespace ids = app::ravelstone_ids;

struct EchoRequest {
  std::array<std::uint8_t, 4> destination;
  int ttl;
  int tos;
  std::string data;
};

std::uint32_t Le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3]))
                                                           << 24;
}

// The ICMP echo requests in a pcap file that tcpdump may still be writing; a packet cut short at
// the end of the file is left for the next read.
std::vector<EchoRequest> EchoRequestsIn(const std::string& pcap) {
  std::vector<EchoRequest> found;
  if (pcap.size() < 24 || Le32(pcap, 0) != 0xA1B2C3D4) return found;
  std::size_t link;
  switch (Le32(pcap, 20)) {
    case 1: link = 14; break;    // Ethernet, what Linux gives lo
    case 113: link = 16; break;  // Linux cooked
    case 276: link = 20; break;  // Linux cooked v2
    case 101: link = 0; break;   // raw IP
    default: return found;
  }
  for (std::size_t at = 24; at + 16 <= pcap.size();) {
    const std::size_t length = Le32(pcap, at + 8);
    if (at + 16 + length > pcap.size()) break;
    const std::string frame = pcap.substr(at + 16, length);
    at += 16 + length;
    if (frame.size() < link + 20) continue;
    const auto ip = [&](std::size_t i) { return static_cast<std::uint8_t>(frame[link + i]); };
    const std::size_t header = (ip(0) & 15) * 4, total = ip(2) << 8 | ip(3);
    if (ip(0) >> 4 != 4 || ip(9) != 1 || link + total > frame.size() || total < header + 8) continue;
    if (ip(header) != 8) continue;  // type 8: echo request
    found.push_back({{ip(16), ip(17), ip(18), ip(19)}, ip(8), ip(1), frame.substr(link + header + 8, total - header - 8)});
  }
  return found;
}

// tcpdump on lo, started before the command and stopped at the end of the scope.
class LoopbackCapture {
 public:
  explicit LoopbackCapture(const TempDir& dir) : file_(dir.path() + "\\lo.pcap") {
    const std::string unixFile = UnixPath(file_);
    // setsid: the capture outlives the short shell that starts it. -U writes each packet at once,
    // -Z root keeps it writing into this root-owned folder.
    const auto started = RunUnix("setsid timeout 60 tcpdump -i lo -nn -U -Z root -w '" + unixFile +
                                 "' icmp >'" + unixFile + ".log' 2>&1 & echo $! >'" + unixFile + ".pid'");
    if (started.status != 0) throw Failure("cannot start tcpdump: " + started.output);
    if (!WaitUntil([&] { return Bytes(file_ + ".log").find("listening on lo") != std::string::npos; }))
      throw Failure("tcpdump did not start listening: " + Bytes(file_ + ".log"));
  }
  ~LoopbackCapture() {
    try {
      const std::string pid = "\"$(cat '" + UnixPath(file_) + ".pid')\"";
      RunUnix("kill -INT " + pid + "; while kill -0 " + pid + " 2>/dev/null; do sleep 0.1; done");
    } catch (const Failure&) {
      // The capture's own time limit ends it.
    }
  }
  std::vector<EchoRequest> Requests() const { return EchoRequestsIn(Bytes(file_)); }

 private:
  std::string file_;
};

class FindIpEndToEnd : public ProgramOnHostsFile {
 protected:
  void SetUp() override {
    Start();
    site = Item(main, ids::SiteAddressT);
    ip = Item(main, ids::IPnumberT);
  }

  HWND site = nullptr, ip = nullptr;
};

TEST_F(FindIpEndToEnd, LocalhostGives127001AndFiveExactEchoRequestsWithoutAMessage) {
  LoopbackCapture capture(dir);
  SetText(site, "localhost");
  PostClick(Item(main, ids::RodeVU));

  EXPECT_TRUE(WaitUntil([&] { return capture.Requests().size() >= 5; }))
      << capture.Requests().size() << " echo requests seen";
  // A sixth request or a box would come right after the fifth.
  Sleep(1000);
  const auto requests = capture.Requests();
  EXPECT_EQ(requests.size(), 5u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.destination, (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(r.ttl, 255);
    EXPECT_EQ(r.tos, 0);
    EXPECT_EQ(r.data, test::kEchoPayload);
  }
  EXPECT_EQ(Text(ip), "127.0.0.1");
  EXPECT_EQ(Text(site), "localhost");
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main}) << "no message";
  EXPECT_TRUE(program->Running());
}

TEST_F(FindIpEndToEnd, ANameUnderDotInvalidEndsWithTheInvalidBoxAndZeroes) {
  SetText(site, "nowhere.invalid");
  PostClick(Item(main, ids::RodeVU));

  // Five requests that may each wait out their time-out, if address 0 is not answered.
  HWND box = program->Dialog(test::kInvalidTitle, Millis(5 * 2700 + 10000));
  const MessageBoxView view = ReadMessageBox(box);
  EXPECT_EQ(view.text, test::kInvalidText);
  EXPECT_EQ(view.buttons, std::vector<int>{IDOK});
  EXPECT_EQ(Text(ip), "0.0.0.0");
  Answer(box, IDOK);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
  EXPECT_TRUE(program->Running());
}

TEST_F(FindIpEndToEnd, AnEmptySiteIsFilledWithTheMachinesHostName) {
  const auto name = RunUnix("hostname");
  ASSERT_EQ(name.status, 0);
  const std::string hostName = name.output.substr(0, name.output.find_first_of("\r\n"));
  SetText(ip, "");
  PostClick(Item(main, ids::RodeVU));

  EXPECT_TRUE(WaitUntil([&] { return Text(site) == hostName; })) << "Site address: " << Text(site);
  // The query then runs on that name; whether it resolves here is the machine's affair.
  EXPECT_TRUE(WaitUntil([&] { return !Text(ip).empty(); }));
  if (Text(ip) == "0.0.0.0") Answer(program->Dialog(test::kInvalidTitle, Millis(5 * 2700 + 10000)), IDOK);
  EXPECT_TRUE(WaitUntil([&] { return program->VisibleWindows() == std::vector<HWND>{main}; }));
}

// A name server on 127.0.0.1, where the test's resolver is pointed: it notes each name it is asked
// for and answers every A query with 127.0.0.53.
class LoopbackNameServer {
 public:
  LoopbackNameServer() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw Failure("WSAStartup failed");
    socket_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_ == INVALID_SOCKET || ::bind(socket_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
      throw Failure("cannot serve names on 127.0.0.1:53: " + std::to_string(WSAGetLastError()));
    DWORD wait = 200;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackNameServer() {
    stop_ = true;
    thread_.join();
    closesocket(socket_);
    WSACleanup();
  }
  std::vector<std::string> Asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  void Serve() {
    char packet[512];
    while (!stop_) {
      sockaddr_in from{};
      int fromLength = sizeof from;
      const int got =
          recvfrom(socket_, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (got < 12) continue;
      // The question: labels, each after its length, up to a zero; then its type and class.
      std::string name;
      int at = 12;
      while (at < got && packet[at] != 0) {
        const int length = static_cast<unsigned char>(packet[at]);
        if (!name.empty()) name += '.';
        name.append(packet + at + 1, std::min(length, got - at - 1));
        at += length + 1;
      }
      if (at + 5 > got) continue;
      const bool typeA = packet[at + 1] == 0 && packet[at + 2] == 1;
      const int questionEnd = at + 5;
      {
        std::lock_guard lock(mutex_);
        asked_.push_back(name);
      }
      std::string answer(packet, questionEnd);
      answer[2] = static_cast<char>(0x81);  // a response, recursion desired and available, no error
      answer[3] = static_cast<char>(0x80);
      answer[6] = 0;
      answer[7] = typeA ? 1 : 0;
      answer[8] = answer[9] = answer[10] = answer[11] = 0;
      if (typeA) {
        // The name by a pointer to the question, type A, class IN, 60 s, four bytes.
        const char record[] = {'\xc0', '\x0c', 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 127, 0, 0, 53};
        answer.append(record, sizeof record);
      }
      sendto(socket_, answer.data(), static_cast<int>(answer.size()), 0, reinterpret_cast<sockaddr*>(&from),
             fromLength);
    }
  }

  SOCKET socket_ = INVALID_SOCKET;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> asked_;
};

TEST_F(FindIpEndToEnd, AnInternationalNameIsAskedOfTheNameServerInItsAsciiForm) {
  LoopbackNameServer server;
  const std::string typed = "пример.рф";
  SetUnicodeText(site, typed);
  PostClick(Item(main, ids::RodeVU));

  EXPECT_TRUE(WaitUntil([&] { return Text(ip) == "127.0.0.53"; }, Millis(20000)))
      << "IP number: \"" << Text(ip) << "\"";
  const auto asked = server.Asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "xn--e1afmkfd.xn--p1ai");
  for (const auto& name : asked) EXPECT_EQ(name, "xn--e1afmkfd.xn--p1ai");
  EXPECT_EQ(UnicodeText(site), typed) << "the field keeps what was typed";
  // The probe to 127.0.0.53 is answered on loopback: no box.
  Sleep(1500);
  EXPECT_EQ(program->VisibleWindows(), std::vector<HWND>{main});
}

}  // namespace
}  // namespace rs::e2e
