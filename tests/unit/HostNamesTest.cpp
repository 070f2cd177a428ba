// What Add takes for names in the site address, the ASCII forms it writes them in, and how it
// lays them out nine to a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/entry/HostNames.h"
#include "support/FakeIdna.h"
#include "support/IdnaCases.h"

namespace rs {
namespace {

using hosts::NameFault;

// A dotted name of `total` characters whose labels are 63 long but for the last.
std::string NameOfLength(std::size_t total) {
  std::string name;
  while (name.size() + 64 < total) name += std::string(63, 'a') + ".";
  return name + std::string(total - name.size(), 'b');
}

TEST(HostName, TakesLabelsOfLettersDigitsHyphensAndUnderscoresUpTo63AndNamesUpTo253) {
  const struct {
    std::string name;
    NameFault fault;
  } cases[] = {
      {"localhost", NameFault::None},
      {"www.example.com", NameFault::None},
      {"WWW.Example.COM", NameFault::None},
      {"www.example.com.", NameFault::None},  // one final dot
      {"_dmarc.mail-1.test", NameFault::None},
      {"xn--bcher-kva.test", NameFault::None},
      {"10.0.0.1", NameFault::None},
      {"a", NameFault::None},
      {std::string(63, 'a') + ".test", NameFault::None},
      {std::string(64, 'a') + ".test", NameFault::LongLabel},
      {NameOfLength(253), NameFault::None},
      {NameOfLength(254), NameFault::LongName},
      {"https://www.example.com/page", NameFault::WebAddress},
      {"www.example.com/page", NameFault::WebAddress},
      {"www.example.com:8080", NameFault::WebAddress},
      {"a..b", NameFault::EmptyLabel},
      {".a.test", NameFault::EmptyLabel},
      {".", NameFault::EmptyLabel},
      {"a.test..", NameFault::EmptyLabel},
      {"-a.test", NameFault::Hyphen},
      {"a-.test", NameFault::Hyphen},
      {"a.-", NameFault::Hyphen},
      {"a!b.test", NameFault::Character},
      {"a*.test", NameFault::Character},
      {"b\xfc"
       "cher.test",
       NameFault::Character},  // only in its ASCII form
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::HostNameFault(c.name), c.fault) << c.name;
  EXPECT_EQ(NameOfLength(253).size(), 253u);
}

TEST(HostName, FindsTheHostInAWebAddress) {
  const struct {
    const char* address;
    std::optional<std::string_view> host;
  } cases[] = {
      {"https://www.example.com/page", "www.example.com"},
      {"http://user@shop.test:8080/a?b", "shop.test"},
      {"www.example.com/page", "www.example.com"},
      {"ftp://", std::nullopt},
      {"https://a..b/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::HostInWebAddress(c.address), c.host) << c.address;
}

TEST(Idna, TheNativeFormsAreThoseOfIdnToAscii) {
  test::FakeIdna idna;
  for (const auto& c : test::kIdnaCases) EXPECT_EQ(idna.toAscii(c.ansi), c.ascii) << c.what;
  // RFC 3492's own sample: Arabic (Egyptian).
  EXPECT_EQ(test::Punycode({0x0644, 0x064A, 0x0647, 0x0645, 0x0627, 0x0628, 0x062A, 0x0643, 0x0644, 0x0645,
                            0x0648, 0x0634, 0x0639, 0x0631, 0x0628, 0x064A, 0x061F}),
            "egbpdaj6bu4bxfgehfvwxn");
}

TEST(SiteNames, SplitsAtSpacesAndTabsWritesTheAsciiFormAndRefusesTheFirstBadName) {
  const struct {
    const char* what;
    std::string site;
    std::vector<std::string> names;
    NameFault fault;
    std::string refused;
  } cases[] = {
      {"one name", "server1", {"server1"}, NameFault::None, ""},
      {"spaces and tabs between",
       "a.test \t b.test\tc.test",
       {"a.test", "b.test", "c.test"},
       NameFault::None,
       ""},
      {"international",
       "b\xfc"
       "cher.test",
       {"xn--bcher-kva.test"},
       NameFault::None,
       ""},
      {"beside ASCII",
       "www.test m\xfc"
       "nchen.de",
       {"www.test", "xn--mnchen-3ya.de"},
       NameFault::None,
       ""},
      {"a tab alone", "\t", {}, NameFault::NoName, ""},
      {"tabs and spaces", "\t \t", {}, NameFault::NoName, ""},
      {"a URL", "https://www.example.com/page", {}, NameFault::WebAddress, "https://www.example.com/page"},
      {"the second name", "ok.test a..b", {}, NameFault::EmptyLabel, "a..b"},
      {"a hyphen first", "-a.test", {}, NameFault::Hyphen, "-a.test"},
      // The form is checked as typed: the box speaks of the dots, not of IDNA.
      {"international, two dots", "b\xfc..test", {}, NameFault::EmptyLabel, "b\xfc..test"},
      {"no ASCII form",
       "a\x81"
       "b.test",
       {},
       NameFault::NoAsciiForm,
       "a\x81"
       "b.test"},
      {"an ASCII form that is no host name",
       "a\xa0"
       "b.test",
       {},
       NameFault::Character,
       "a\xa0"
       "b.test"},
      {"an ASCII form too long",
       std::string(60, '\xfc') + ".test",
       {},
       NameFault::NoAsciiForm,
       std::string(60, '\xfc') + ".test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeIdna idna;
    const auto got = hosts::AsciiSiteNames(idna, c.site);
    EXPECT_EQ(got.names, c.names);
    EXPECT_EQ(got.fault, c.fault);
    EXPECT_EQ(got.refused, c.refused);
  }
}

TEST(SiteNames, OnlyNamesOutsideAsciiGoThroughIdna) {
  test::FakeIdna idna;
  hosts::AsciiSiteNames(idna,
                        "Www.Test b\xfc"
                        "cher.test");
  EXPECT_EQ(idna.asked, std::vector<std::string>{"b\xfc"
                                                 "cher.test"});
}

TEST(LookupName, FindIpAsksForTheAsciiFormOfAnInternationalName) {
  const struct {
    std::string typed, asked;
  } cases[] = {
      {"b\xfc"
       "cher.test",
       "xn--bcher-kva.test"},
      {" b\xfc"
       "cher.test ",
       "xn--bcher-kva.test"},
      {" localhost ", " localhost "},  // ASCII as typed, spaces and all
      {"a\x81"
       "b.test",
       "a\x81"
       "b.test"},  // no ASCII form: as typed, and it resolves nowhere
  };
  for (const auto& c : cases) {
    test::FakeIdna idna;
    EXPECT_EQ(hosts::LookupName(idna, c.typed), c.asked) << c.typed;
  }
}

TEST(NameLines, NineNamesALineInTheOrderTyped) {
  const auto names = [](int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(std::string(1, 'n') += std::to_string(i));
    return out;
  };
  EXPECT_EQ(hosts::NameLines(names(1)), std::vector<std::string>{"n1"});
  EXPECT_EQ(hosts::NameLines(names(9)), std::vector<std::string>{"n1 n2 n3 n4 n5 n6 n7 n8 n9"});
  EXPECT_EQ(hosts::NameLines(names(10)), (std::vector<std::string>{"n1 n2 n3 n4 n5 n6 n7 n8 n9", "n10"}));
  EXPECT_EQ(
      hosts::NameLines(names(19)),
      (std::vector<std::string>{"n1 n2 n3 n4 n5 n6 n7 n8 n9", "n10 n11 n12 n13 n14 n15 n16 n17 n18", "n19"}));
}

}  // namespace
}  // namespace rs
