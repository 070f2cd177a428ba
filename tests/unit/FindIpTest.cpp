// Find IP as transcripts: the Winsock calls, the echo requests and the boxes, in the order they come.
#include <gtest/gtest.h>

#include <cstring>

#include "support/Program.h"
#include "support/Texts.h"

namespace rs {
namespace {

namespace id = app::ravelstone_ids;
using test::NetJournal;

std::vector<std::string> Steps(std::initializer_list<std::string> head, int echoes = 0,
                               std::initializer_list<std::string> tail = {}) {
  std::vector<std::string> steps(head);
  steps.insert(steps.end(), static_cast<std::size_t>(echoes), "IcmpSendEcho");
  steps.insert(steps.end(), tail);
  return steps;
}

std::uint32_t InMemoryOrder(std::array<std::uint8_t, 4> bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

class FindIp : public ::testing::Test {
 protected:
  FindIp() {
    p.winsock.journal = &journal;
    p.icmp.journal = &journal;
    p.Remember("C:\\hosts");
    p.Start();
  }
  // Queues a box the command must show; it lands in the journal between the calls around it.
  void Box(std::string text, std::string title = "RodeVu error", std::function<void()> whileShown = {}) {
    p.messageBox.expect(text, platform::mb::kOkOnly, title, platform::mb::kOk, [this, text, whileShown] {
      journal.push_back("box " + text);
      if (whileShown) whileShown();
    });
  }
  void FindIpWith(std::string_view site) {
    w().type(id::SiteAddressT, site);
    w().click(id::RodeVU);
  }
  test::FakeWindow& w() { return p.MainWindow(); }

  test::Program p;
  NetJournal journal;
};

TEST_F(FindIp, AResolvedSiteIsProbedFiveTimesWithExactlyTheseArgumentsAndNoMessage) {
  // Spaces around the name reach the query as typed.
  for (const std::string site : {"example.test", "  spaced.test "}) {
    SCOPED_TRACE(site);
    journal.clear();
    p.icmp.echoes.clear();
    p.winsock.hosts = {{site, {192, 0, 2, 200}}};
    std::vector<int> eventsBeforeEcho;
    p.icmp.duringEcho = [&] { eventsBeforeEcho.push_back(p.windows.pendingEventCalls); };
    const int eventsAtStart = p.windows.pendingEventCalls;

    FindIpWith(site);

    EXPECT_EQ(journal, Steps({"WSAStartup", "gethostbyname " + site, "IcmpCreateFile"}, 5,
                             {"IcmpCloseHandle", "WSACleanup"}));
    EXPECT_EQ(w().text(id::IPnumberT), "192.0.2.200");
    EXPECT_EQ(w().text(id::SiteAddressT), site);
    EXPECT_EQ(p.winsock.startupRequests.back(), 257);
    ASSERT_EQ(p.icmp.echoes.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      const auto& e = p.icmp.echoes[i];
      EXPECT_EQ(eventsBeforeEcho[i], eventsAtStart + static_cast<int>(i) + 1) << "events handled before each";
      EXPECT_EQ(e.handle, p.icmp.handle);
      EXPECT_EQ(e.destination, InMemoryOrder({192, 0, 2, 200})) << "the host entry's bytes, unchanged";
      EXPECT_EQ(e.data, test::kEchoPayload);
      EXPECT_EQ(e.requestSize, 32);
      ASSERT_TRUE(e.optionsGiven);
      EXPECT_EQ(e.options.Ttl, 255);
      EXPECT_EQ(e.options.Tos, 0);
      EXPECT_EQ(e.options.Flags, 0);
      EXPECT_EQ(e.options.OptionsSize, 0);
      EXPECT_EQ(e.options.OptionsData, 0u);
      EXPECT_EQ(e.optionsAt, &p.main.Lookup.IpOptions);
      EXPECT_EQ(e.replyAt, &p.main.Lookup.EchoReply);
      EXPECT_EQ(e.replySize, 156u);
      EXPECT_EQ(e.timeoutMs, 2700u);
    }
    EXPECT_EQ(p.icmp.closed.back(), p.icmp.handle);
    EXPECT_EQ(p.main.Lookup.EchoPayload, test::kEchoPayload);
    EXPECT_EQ(p.main.Lookup.IpOptions.OptionsDataText, (std::array<char, 128>{}));
    EXPECT_FALSE(p.windows.ended);
  }
  EXPECT_TRUE(p.messageBox.shown.empty());
}

TEST_F(FindIp, AnInternationalNameIsAskedForInItsAsciiFormAndKeptAsTyped) {
  p.winsock.hosts = {{"xn--e1afmkfd.xn--p1ai", {192, 0, 2, 7}}};
  FindIpWith("пример.рф");
  EXPECT_EQ(journal, Steps({"WSAStartup", "gethostbyname xn--e1afmkfd.xn--p1ai", "IcmpCreateFile"}, 5,
                           {"IcmpCloseHandle", "WSACleanup"}));
  EXPECT_EQ(w().text(id::IPnumberT), "192.0.2.7");
  EXPECT_EQ(w().text(id::SiteAddressT), "пример.рф");
  EXPECT_TRUE(p.messageBox.shown.empty());
}

TEST_F(FindIp, TheVersionCheck) {
  struct Case {
    std::uint16_t wVersion;
    const char* refusal;  // null when accepted
  } cases[] = {
      {1, "WinSock Version 1.0 is not supported "},
      {0x0A00, "WinSock Version 0.10 is not supported "},
      {257, nullptr},
      {2, nullptr},
      {0x0302, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wVersion);
    test::Program q;
    NetJournal calls;
    q.winsock.journal = q.icmp.journal = &calls;
    q.winsock.reported.wVersion = c.wVersion;
    q.winsock.reported.iMaxSockets = 40000;  // the top bit of the count stops nothing
    q.winsock.hosts = {{"site.test", {127, 0, 0, 1}}};
    q.Remember("C:\\hosts");
    q.Start();
    q.MainWindow().type(id::IPnumberT, "before");
    if (c.refusal) q.messageBox.expect(c.refusal, platform::mb::kOkOnly, "RodeVu error");
    q.MainWindow().type(id::SiteAddressT, "site.test");
    q.MainWindow().click(id::RodeVU);
    EXPECT_TRUE(q.messageBox.done());
    EXPECT_EQ(q.windows.ended, c.refusal != nullptr);
    if (c.refusal) {
      EXPECT_EQ(calls, Steps({"WSAStartup"})) << "nothing runs after the end";
      EXPECT_EQ(q.MainWindow().text(id::IPnumberT), "before");
    } else {
      EXPECT_EQ(calls, Steps({"WSAStartup", "gethostbyname site.test", "IcmpCreateFile"}, 5,
                             {"IcmpCloseHandle", "WSACleanup"}));
      EXPECT_EQ(q.MainWindow().text(id::IPnumberT), "127.0.0.1");
    }
  }
}

TEST_F(FindIp, AFailingStartWithNothingEverStartedEndsTheProgramAfterTwoBoxes) {
  p.winsock.startupResult = 10091;
  Box("WSock32.dll is not responding!");
  Box("WinSock Version 0.0 is not supported ");
  FindIpWith("site.test");
  EXPECT_EQ(journal, Steps({"WSAStartup", "box WSock32.dll is not responding!",
                            "box WinSock Version 0.0 is not supported "}));
  EXPECT_TRUE(p.messageBox.done());
  EXPECT_TRUE(p.windows.ended);
  // A further command cannot run once the program has ended.
  w().click(id::RodeVU);
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(FindIp, AFailingStartAfterAGoodOneGoesOnWithTheOldVersion) {
  p.winsock.hosts = {{"site.test", {127, 0, 0, 1}}};
  FindIpWith("site.test");
  ASSERT_EQ(w().text(id::IPnumberT), "127.0.0.1");

  journal.clear();
  p.winsock.startupResult = 10091;
  p.winsock.hosts.clear();  // without a session the query fails
  Box("WSock32.dll is not responding!");
  Box(test::kInvalidText, test::kInvalidTitle);
  FindIpWith("site.test");
  EXPECT_EQ(journal, Steps({"WSAStartup", "box WSock32.dll is not responding!", "gethostbyname site.test",
                            "IcmpCreateFile"},
                           5, {"IcmpCloseHandle", "WSACleanup", std::string("box ") + test::kInvalidText}));
  EXPECT_EQ(w().text(id::IPnumberT), "0.0.0.0");
  EXPECT_FALSE(p.windows.ended);
}

TEST_F(FindIp, AnEmptySiteIsFilledWithTheLocalHostNameAndLookedUp) {
  p.winsock.hostName = "workstation7";
  p.winsock.hosts = {{"workstation7", {127, 0, 1, 1}}};
  FindIpWith("");
  EXPECT_EQ(journal, Steps({"WSAStartup", "gethostname", "gethostbyname workstation7", "IcmpCreateFile"}, 5,
                           {"IcmpCloseHandle", "WSACleanup"}));
  EXPECT_EQ(p.winsock.hostnameLengths, std::vector<int>{64});
  EXPECT_EQ(p.main.Lookup.HostName, "workstation7") << "the name only, not the rest of the buffer";
  EXPECT_EQ(w().text(id::SiteAddressT), "workstation7");
  EXPECT_EQ(w().text(id::IPnumberT), "127.0.1.1");
}

TEST_F(FindIp, AnUnreadableHostNameIsReportedThenTheSiteIsBlank) {
  p.winsock.hostName.reset();
  p.winsock.lastError = 10093;
  w().type(id::IPnumberT, "10.0.0.1");
  Box("WSock32 Error 10093");
  Box("No Site Address Specified!");
  FindIpWith("");
  EXPECT_EQ(journal, Steps({"WSAStartup", "gethostname", "box WSock32 Error 10093", "box No Site Address Specified!",
                            "WSACleanup"}));
  EXPECT_EQ(w().text(id::SiteAddressT), "");
  EXPECT_EQ(w().text(id::IPnumberT), "10.0.0.1");
  EXPECT_FALSE(p.windows.ended);
}

TEST_F(FindIp, ASiteOfOnlySpacesIsBlankAndNotFilledIn) {
  w().type(id::IPnumberT, "10.0.0.1");
  Box("No Site Address Specified!");
  FindIpWith("   ");
  EXPECT_EQ(journal, Steps({"WSAStartup", "box No Site Address Specified!", "WSACleanup"}));
  EXPECT_EQ(w().text(id::SiteAddressT), "   ");
  EXPECT_EQ(w().text(id::IPnumberT), "10.0.0.1");
}

TEST_F(FindIp, ANameThatDoesNotResolveProbesAddressZeroAndEndsWithTheInvalidBox) {
  // A good lookup first, so that the failed one has an old address to clear.
  p.winsock.hosts = {{"good.test", {192, 0, 2, 1}}};
  FindIpWith("good.test");
  journal.clear();
  p.icmp.echoes.clear();

  Box(test::kInvalidText, test::kInvalidTitle);
  FindIpWith("nowhere.invalid");
  EXPECT_EQ(journal, Steps({"WSAStartup", "gethostbyname nowhere.invalid", "IcmpCreateFile"}, 5,
                           {"IcmpCloseHandle", "WSACleanup", std::string("box ") + test::kInvalidText}));
  EXPECT_EQ(w().text(id::IPnumberT), "0.0.0.0");
  EXPECT_EQ(p.main.Lookup.DestAddress, 0u);
  for (const auto& e : p.icmp.echoes) EXPECT_EQ(e.destination, 0u);
}

TEST_F(FindIp, AHandleThatCannotBeCreatedGivesBothBoxesAndTheCommandGoesOn) {
  p.icmp.createFails = true;
  p.winsock.hosts = {{"site.test", {127, 0, 0, 1}}};
  Box("Unable to Create File Handle", "VAVoza32");
  Box("RodeVu Closed with Error");
  FindIpWith("site.test");
  EXPECT_EQ(journal, Steps({"WSAStartup", "gethostbyname site.test", "IcmpCreateFile",
                            "box Unable to Create File Handle"},
                           5, {"IcmpCloseHandle", "box RodeVu Closed with Error", "WSACleanup"}));
  for (const auto& e : p.icmp.echoes) EXPECT_EQ(e.handle, platform::kInvalidIcmpHandle);
  EXPECT_EQ(p.icmp.closed, std::vector<platform::IcmpHandle>{platform::kInvalidIcmpHandle});
  EXPECT_EQ(w().text(id::IPnumberT), "127.0.0.1");
}

TEST_F(FindIp, AFailingCleanupEndsTheProgramOnEitherPath) {
  p.winsock.cleanupResult = -1;
  Box("WSock32 Error - -1 occurred in Cleanup");
  FindIpWith("nowhere.invalid");  // no Invalid box follows: the program has ended
  EXPECT_EQ(journal, Steps({"WSAStartup", "gethostbyname nowhere.invalid", "IcmpCreateFile"}, 5,
                           {"IcmpCloseHandle", "WSACleanup", "box WSock32 Error - -1 occurred in Cleanup"}));
  EXPECT_TRUE(p.windows.ended);

  test::Program q;
  q.Remember("C:\\hosts");
  q.Start();
  q.winsock.cleanupResult = 10093;
  q.messageBox.expect("No Site Address Specified!", platform::mb::kOkOnly, "RodeVu error");
  q.messageBox.expect("WSock32 Error - 10093 occurred in Cleanup", platform::mb::kOkOnly, "RodeVu error");
  q.MainWindow().type(id::SiteAddressT, " ");
  q.MainWindow().click(id::RodeVU);
  EXPECT_TRUE(q.messageBox.done());
  EXPECT_TRUE(q.windows.ended);
}

TEST(ByteFunctions, LowAndHighByteOfASigned16BitWord) {
  struct Case {
    std::int16_t w;
    std::int32_t lo, hi;
  } cases[] = {
      {257, 1, 1},      {2, 2, 0},          {0, 0, 0},    {0x1234, 0x34, 0x12}, {32767, 255, 127},
      {-1, 255, 0},     {-255, 1, 0},       {-256, 0, 255}, {-257, 255, 255},   {-32768, 0, 128},
  };
  // A negative w divides toward zero: HiByte(-255) is 0, not the 255 an arithmetic shift gives.
  for (const auto& c : cases) {
    EXPECT_EQ(lookup::LoByte(c.w), c.lo) << "LoByte(" << c.w << ")";
    EXPECT_EQ(lookup::HiByte(c.w), c.hi) << "HiByte(" << c.w << ")";
  }
}

TEST_F(FindIp, CommandsArrivingDuringTheProbeAreIgnoredButTypingGoesOn) {
  p.winsock.hosts = {{"site.test", {127, 0, 0, 1}}};
  int echo = 0;
  p.icmp.duringEcho = [&] {
    if (++echo != 2) return;
    p.windows.pendingInput = {
        [&] { w().click(id::RodeVU); },     [&] { w().click(id::EditFile); },
        [&] { w().click(id::OptMenu1); },   [&] { w().click(id::ActionButton); },
        [&] { w().click(id::FindFileOpt); }, [&] { w().click(id::Clear); },
        [&] { w().type(id::SiteAddressT, "typed meanwhile"); },
    };
  };
  FindIpWith("site.test");
  EXPECT_EQ(journal, Steps({"WSAStartup", "gethostbyname site.test", "IcmpCreateFile"}, 5,
                           {"IcmpCloseHandle", "WSACleanup"}));
  for (const auto& e : p.icmp.echoes) EXPECT_EQ(e.handle, p.icmp.handle);
  EXPECT_TRUE(p.MainLoaded());
  EXPECT_TRUE(w().visible());
  EXPECT_FALSE(p.EditorLoaded());
  EXPECT_TRUE(p.dialogs.opened.empty());
  EXPECT_TRUE(p.messageBox.shown.empty());
  EXPECT_EQ(w().text(id::SiteAddressT), "typed meanwhile");
  EXPECT_EQ(w().text(id::IPnumberT), "127.0.0.1");

  // Once the command is over, the commands work again.
  w().click(id::Clear);
  EXPECT_EQ(w().text(id::IPnumberT), "");
}

TEST_F(FindIp, AFindIpPressedWhileACommandBoxIsUpIsIgnored) {
  p.icmp.createFails = true;
  p.winsock.hosts = {{"site.test", {127, 0, 0, 1}}};
  Box("Unable to Create File Handle", "VAVoza32", [&] { w().click(id::RodeVU); });
  Box("RodeVu Closed with Error");
  FindIpWith("site.test");
  EXPECT_EQ(p.icmp.creates, 1);
  EXPECT_EQ(p.winsock.startupRequests.size(), 1u);
  EXPECT_TRUE(p.messageBox.done());
}

TEST_F(FindIp, ExitOrTheCloseBoxDuringTheProbeEndsTheProgramAtOnce) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Exit");
    test::Program q;
    NetJournal calls;
    q.winsock.journal = q.icmp.journal = &calls;
    q.winsock.hosts = {{"site.test", {127, 0, 0, 1}}};
    q.Remember("C:\\hosts");
    q.Start();
    auto& main = q.MainWindow();
    int echo = 0;
    q.icmp.duringEcho = [&] {
      if (++echo == 2) q.windows.pendingInput = {[&] { closeBox ? main.close() : main.click(id::Exit); }};
    };
    main.type(id::SiteAddressT, "site.test");
    main.click(id::RodeVU);
    EXPECT_TRUE(q.windows.ended);
    EXPECT_EQ(calls, Steps({"WSAStartup", "gethostbyname site.test", "IcmpCreateFile"}, 2))
        << "no request, close or cleanup after the end";
    EXPECT_TRUE(q.messageBox.shown.empty());
  }
}

}  // namespace
}  // namespace rs
