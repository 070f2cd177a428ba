// The lookup's session and ICMP handle when a command leaves it without its closing steps: an
// exception on the way gives back what is open, the program's end leaves it to the system.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "lookup/SiteLookup.h"
#include "support/FakeNet.h"

namespace rs {
namespace {

using test::NetJournal;

TEST(SiteLookup, WhatIsStillOpenWhenTheLookupIsLeft) {
  struct Case {
    const char* name;
    std::function<void(test::FakeWinsock&, test::FakeIcmp&)> setUp;
    std::function<void(lookup::SiteLookup&)> steps;
    NetJournal expected;
  } cases[] = {
      {"an exception during the probe closes the handle, then ends the session",
       {},
       [](lookup::SiteLookup& l) {
         l.StartSession();
         l.OpenIcmp();
         int asked = 0;
         l.SendEchoes([&] {
           if (++asked == 2) throw std::runtime_error("pending event");
           return true;
         });
       },
       {"WSAStartup", "IcmpCreateFile", "IcmpSendEcho", "IcmpCloseHandle", "WSACleanup"}},
      {"an exception before the handle opens ends the session only",
       {},
       [](lookup::SiteLookup& l) {
         l.StartSession();
         throw std::runtime_error("box");
       },
       {"WSAStartup", "WSACleanup"}},
      {"a failed start holds no session, an invalid handle nothing to close",
       [](test::FakeWinsock& w, test::FakeIcmp& i) {
         w.startupResult = 10091;
         i.createFails = true;
       },
       [](lookup::SiteLookup& l) {
         l.StartSession();
         l.OpenIcmp();
       },
       {"WSAStartup", "IcmpCreateFile"}},
      {"what the steps closed is not closed again",
       {},
       [](lookup::SiteLookup& l) {
         l.StartSession();
         l.OpenIcmp();
         l.CloseIcmp();
         l.EndSession();
       },
       {"WSAStartup", "IcmpCreateFile", "IcmpCloseHandle", "WSACleanup"}},
      {"once the program has ended, what is open is left to the system",
       {},
       [](lookup::SiteLookup& l) {
         l.StartSession();
         l.OpenIcmp();
         l.LeaveToSystem();
       },
       {"WSAStartup", "IcmpCreateFile"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NetJournal journal;
    test::FakeWinsock winsock;
    test::FakeIcmp icmp;
    winsock.journal = icmp.journal = &journal;
    if (c.setUp) c.setUp(winsock, icmp);
    lookup::SiteLookupState state;
    try {
      lookup::SiteLookup lookup(winsock, icmp, state);
      c.steps(lookup);
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(journal, c.expected);
  }
}

}  // namespace
}  // namespace rs
