// What Add takes for names in the site address, the ASCII forms it writes them in, and how it
// lays them out nine to a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/entry/HostNames.h"
#include "platform/IdnaForms.h"
#include "support/FakeIdna.h"
#include "support/IdnaCases.h"

namespace rs {
namespace {

using hosts::NameFault;

// A dotted name of `total` characters whose labels are 63 long but for the last.
std::string NameOfLength(std::size_t total) {
  // The loop stops once the next 64-character step would reach or pass the total, so for a nonzero
  // total at least one character is left for the last label and the name does not end in a dot of
  // its own. The rows that need a final dot add it themselves.
  std::string name;
  while (name.size() + 64 < total) name += std::string(63, 'a') + ".";
  // For 253 the loop runs three times and leaves 192 characters, so 61 b's follow; for 254 it is
  // 62. Both last labels stay within 63, so the two names differ in the rule for the whole length
  // and not in the one for labels.
  return name + std::string(total - name.size(), 'b');
}

TEST(HostName, TakesLabelsOfLettersDigitsHyphensAndUnderscoresUpTo63AndNamesUpTo253) {
  const struct {
    // The literal with \xfc is split in two because a hex escape takes in all hex digits after it,
    // and the c of "cher" is one.
    std::string name;
    // One fault is expected even where a name breaks more than one rule: a port or a path after
    // the host counts as WebAddress, not as Character.
    NameFault fault;
  } cases[] = {
      {"localhost", NameFault::None},
      {"www.example.com", NameFault::None},
      {"WWW.Example.COM", NameFault::None},
      {"www.example.com.", NameFault::None},  // one final dot
      {"_dmarc.mail-1.test", NameFault::None},
      {"xn--bcher-kva.test", NameFault::None},
      {"a", NameFault::None},
      {std::string(63, 'a') + ".test", NameFault::None},
      {std::string(64, 'a') + ".test", NameFault::LongLabel},
      {NameOfLength(253), NameFault::None},
      {NameOfLength(253) + ".", NameFault::None},  // the final dot does not count
      {NameOfLength(254), NameFault::LongName},
      {NameOfLength(254) + ".", NameFault::LongName},
      {"1.2.3.4", NameFault::IpNumber},
      {"10.0.0.1", NameFault::IpNumber},
      {"1.2.3.4.test", NameFault::None},
      {"1.2.3", NameFault::None},  // no address in dotted form
      {"256.1.1.1", NameFault::None},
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
  // The rows at the length limit mean something only if the helper counts right; one character
  // off, and 253 and 254 would no longer stand on either side of it.
  EXPECT_EQ(NameOfLength(253).size(), 253u);
}

TEST(HostName, FindsTheHostInAWebAddress) {
  const struct {
    const char* address;
    // The user, port, path and query are dropped, and the scheme may be missing. No value is
    // expected both where nothing follows the scheme and where what follows is no valid name, as
    // in a..b.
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

// The tests below take their ASCII forms from this fake, so it is held to the table first.
// Punycode gives the bare encoding, without the xn-- that starts a label in a finished name.
TEST(Idna, TheNativeFormsAreThoseOfIdnToAscii) {
  test::FakeIdna idna;
  for (const auto& c : test::kIdnaCases) EXPECT_EQ(idna.toAscii(c.name), c.ascii) << c.what;
  // RFC 3492's own sample: Arabic (Egyptian).
  EXPECT_EQ(platform::Punycode(U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634"
                               U"\u0639\u0631\u0628\u064A\u061F"),
            "egbpdaj6bu4bxfgehfvwxn");
}

// The same table the Win32 port is held to under Wine, with the system's nameprep there.
TEST(Idna, TheNonTransitionalFormKeepsSharpSFinalSigmaAndTheJoiners) {
  for (const auto& c : test::kIdnaFormsCases) {
    // The flag picks the form: with false a sharp s becomes ss, as in strasse.test; with true it
    // is kept and encoded, as in xn--strae-oqa.test.
    EXPECT_EQ(test::FakeAsciiForm(c.name, false), c.transitional) << c.what;
    EXPECT_EQ(test::FakeAsciiForm(c.name, true), c.nonTransitional) << c.what;
  }
  // A form whose labels do not pair up with the transitional one's is none.
  const auto nameprep = [](std::u32string_view run) { return std::optional<std::u32string>(run); };
  // The typed name has two labels and the transitional form passed in has one. In the second call
  // the transitional label is 61 characters and fits, but xn--, 59 a's and the hyphen already make
  // 64 before the sharp s is encoded.
  EXPECT_EQ(platform::NonTransitionalAscii(U"stra\u00DFe.test", "strasse", nameprep), std::nullopt);
  // Nor is one whose label would grow past 63 characters.
  EXPECT_EQ(platform::NonTransitionalAscii(std::u32string(59, U'a') + U'\u00DF', std::string(59, 'a') + "ss", nameprep),
            std::nullopt);
}

TEST(SiteNames, SplitsAtSpacesAndTabsWritesTheAsciiFormAndRefusesTheFirstBadName) {
  const struct {
    const char* what;
    // The text is UTF-8. A no-break space (\xc2\xa0) does not separate names, so that row is
    // refused as one whole name.
    std::string site;
    // One bad name empties the whole list: "ok.test a..b" yields nothing, not even ok.test. A
    // typed name can also yield two entries, when its transitional and non-transitional forms
    // differ.
    std::vector<std::string> names;
    NameFault fault;
    // The name comes back as typed, even when the fault lies in its ASCII form. It is empty for
    // NoName, where there is no name to point at.
    std::string refused;
  } cases[] = {
      {"one name", "server1", {"server1"}, NameFault::None, ""},
      {"spaces and tabs between",
       "a.test \t b.test\tc.test",
       {"a.test", "b.test", "c.test"},
       NameFault::None,
       ""},
      {"international",
       "bücher.test",
       {"xn--bcher-kva.test"},
       NameFault::None,
       ""},
      {"beside ASCII",
       "www.test münchen.de",
       {"www.test", "xn--mnchen-3ya.de"},
       NameFault::None,
       ""},
      {"a sharp s, in both forms",
       "straße.test",
       {"strasse.test", "xn--strae-oqa.test"},
       NameFault::None,
       ""},
      {"both forms beside the others, in the order typed",
       "a.test STRAßE.test b.test",
       {"a.test", "strasse.test", "xn--strae-oqa.test", "b.test"},
       NameFault::None,
       ""},
      {"253 characters and the final dot", NameOfLength(253) + ".", {NameOfLength(253) + "."}, NameFault::None, ""},
      {"an IPv4 address", "1.2.3.4", {}, NameFault::IpNumber, "1.2.3.4"},
      {"an IPv4 address beside a name", "www.test 10.0.0.1", {}, NameFault::IpNumber, "10.0.0.1"},
      {"a tab alone", "\t", {}, NameFault::NoName, ""},
      {"tabs and spaces", "\t \t", {}, NameFault::NoName, ""},
      {"a URL", "https://www.example.com/page", {}, NameFault::WebAddress, "https://www.example.com/page"},
      {"the second name", "ok.test a..b", {}, NameFault::EmptyLabel, "a..b"},
      {"a hyphen first", "-a.test", {}, NameFault::Hyphen, "-a.test"},
      // The form is checked as typed: the box speaks of the dots, not of IDNA.
      {"international, two dots", "bü..test", {}, NameFault::EmptyLabel, "bü..test"},
      {"no ASCII form",
       "a\xc2\x81"
       "b.test",
       {},
       NameFault::NoAsciiForm,
       "a\xc2\x81"
       "b.test"},
      {"an ASCII form that is no host name",
       "a\xc2\xa0"
       "b.test",
       {},
       NameFault::Character,
       "a\xc2\xa0"
       "b.test"},
      {"an ASCII form too long",
       test::Repeated("ü", 60) + ".test",
       {},
       NameFault::NoAsciiForm,
       test::Repeated("ü", 60) + ".test"},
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
                        "Www.Test bücher.test");
  // Once for each form.
  EXPECT_EQ(idna.asked, (std::vector<std::string>{"bücher.test", "bücher.test"}));
}

// Spaces around an international name are gone from its ASCII form, but an ASCII name keeps them.
// Where no form exists the typed text is returned, so the caller gets a string to look up in these
// cases too.
TEST(LookupName, FindIpAsksForTheAsciiFormOfAnInternationalName) {
  const struct {
    std::string typed, asked;
  } cases[] = {
      {"bücher.test",
       "xn--bcher-kva.test"},
      {" bücher.test ",
       "xn--bcher-kva.test"},
      {" localhost ", " localhost "},  // ASCII as typed, spaces and all
      {"a\xc2\x81"
       "b.test",
       "a\xc2\x81"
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
    // Numbered names make a lost, repeated or swapped one show up in the comparison.
    for (int i = 1; i <= count; ++i) out.push_back(std::string(1, 'n') += std::to_string(i));
    return out;
  };
  EXPECT_EQ(hosts::NameLines(names(1)), std::vector<std::string>{"n1"});
  // Nine names fill a line exactly and must not leave an empty second one; the tenth starts a new
  // line.
  EXPECT_EQ(hosts::NameLines(names(9)), std::vector<std::string>{"n1 n2 n3 n4 n5 n6 n7 n8 n9"});
  EXPECT_EQ(hosts::NameLines(names(10)), (std::vector<std::string>{"n1 n2 n3 n4 n5 n6 n7 n8 n9", "n10"}));
  // 19 is 9 + 9 + 1, so the count starts anew after a full line. It goes by names and not by
  // characters: n10 to n18 make a longer line than n1 to n9.
  EXPECT_EQ(
      hosts::NameLines(names(19)),
      (std::vector<std::string>{"n1 n2 n3 n4 n5 n6 n7 n8 n9", "n10 n11 n12 n13 n14 n15 n16 n17 n18", "n19"}));
}

}  // namespace
}  // namespace rs
