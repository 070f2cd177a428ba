// What Add takes for an IP number and a site address.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "hosts/entry/EntryCheck.h"

#ifndef _WIN32
#include <arpa/inet.h>
#endif

namespace rs {
namespace {

// Holds the address and name checks to tables of texts with their expected answers. IsIpNumber
// judges the form alone, while IpNumberValue also gives the family and the bytes, which lets two
// spellings of one address compare equal. Outside Windows both are run against inet_pton on random
// texts as well, which reaches combinations the tables do not list.
TEST(IpNumber, TakesWhatInetPtonReadsAndNothingElse) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"0.0.0.0", true},
      {"127.0.0.1", true},
      {"255.255.255.255", true},
      {"::1", true},
      {"fe80::1", true},
      {"2001:db8::1", true},
      {"::ffff:1.2.3.4", true},
      {"FE80::ABCD", true},
      {"1:2:3:4:5:6:7:8", true},
      {"1:2:3:4:5:6:1.2.3.4", true},
      {"1::", true},
      {"::", true},
      {"2001:0db8:0000:0000:0000:0000:0000:0001", true},

      {"256.1.1.1", false},
      {"1.2.3", false},
      {"1.2.3.4.5", false},
      {"01.2.3.4", false},
      {"0x7f.0.0.1", false},
      {"1.2.3.4/24", false},
      {"localhost", false},
      {"not-an-ip", false},
      {"", false},
      {"1.2.3.4.", false},
      {".1.2.3.4", false},
      {"1..2.3", false},
      {"1.2.3.1000", false},
      {"00.0.0.0", false},
      {"2130706433", false},  // one number for the whole address
      {"fe80::1%1", false},   // a zone id
      {"fe80::1%eth0", false},
      {"1:2:3:4:5:6:7", false},
      {"1:2:3:4:5:6:7:8:9", false},
      {"1::2::3", false},
      {":::", false},
      {":1::2", false},
      {"1::2:", false},
      {"12345::1", false},
      {"::g", false},
      {"1:2:3:4:5:6:7:8::", false},  // "::" stands for at least one group
      {"::1:2:3:4:5:6:1.2.3.4", false},
      {"1.2.3.4::", false},
      {"::ffff:1.2.3.04", false},
      {"::ffff:1.2.3", false},
      {"[::1]", false},
      {" 10.0.0.1", false},  // Add trims before it asks
      {"10.0.0.1\t", false},
  };
  // EXPECT lets the loop go on, so one run reports all the wrong rows; the quotes make blanks at
  // either end visible.
  for (const auto& c : cases) EXPECT_EQ(hosts::IsIpNumber(c.text), c.valid) << '"' << c.text << '"';
}

TEST(IpNumber, TwoSpellingsOfOneAddressHaveOneValue) {
  const struct {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"::1", "0::1", true},
      {"::1", "0:0:0:0:0:0:0:1", true},
      {"fe80::1", "FE80:0000::0001", true},
      {"::ffff:1.2.3.4", "::ffff:102:304", true},
      {"10.0.0.1", "10.0.0.1", true},
      {"::1", "::2", false},
      {"1::", "::1", false},
      {"::ffff:1.2.3.4", "1.2.3.4", false},  // another family
      {"0.0.0.0", "::", false},
  };
  for (const auto& c : cases) {
    const auto a = hosts::IpNumberValue(c.a), b = hosts::IpNumberValue(c.b);
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(*a == *b, c.same) << c.a << " " << c.b;
  }
  EXPECT_FALSE(hosts::IpNumberValue("localhost").has_value());
  EXPECT_TRUE(hosts::IsIpv4Number("1.2.3.4"));
  EXPECT_FALSE(hosts::IsIpv4Number("::1"));
  // The text begins with a valid address, but the whole of it has to be one.
  EXPECT_FALSE(hosts::IsIpv4Number("1.2.3.4.5"));
}

#ifndef _WIN32
// The rule is this program's own, so that it is the same under Windows; here it is held against
// the C library's inet_pton on texts made of the pieces addresses are made of.
TEST(IpNumber, AgreesWithTheCLibrarysInetPton) {
  const char* const pieces[] = {"0", "1", "9", "25", "255", "256", "01", "ff", "FfFf", "12345", "g",
                                ":", "::", ".", "1.2.3.4", "%1", "/", " "};
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(19);
  int valid = 0;
  for (int n = 0; n < 300'000; ++n) {
    std::string text;
    // Joins 0 to 11 pieces, so the empty text is tried too.
    for (int k = static_cast<int>(random() % 12); k-- > 0;) text += pieces[random() % std::size(pieces)];
    unsigned char address[16] = {};
    const bool v4 = inet_pton(AF_INET, text.c_str(), address) == 1;
    // The IPv6 reading is tried only when the IPv4 one failed, so after a success the buffer holds
    // the bytes of the family that v4 tells.
    const bool real = v4 || inet_pton(AF_INET6, text.c_str(), address) == 1;
    valid += real;
    ASSERT_EQ(hosts::IsIpNumber(text), real) << '"' << text << '"';
    // And the address it stands for, byte for byte.
    if (!real) continue;
    const auto value = hosts::IpNumberValue(text);
    ASSERT_TRUE(value.has_value()) << '"' << text << '"';
    EXPECT_EQ(value->ipv6, !v4) << '"' << text << '"';
    // An IPv4 address fills only the first four bytes of the buffer, an IPv6 one all sixteen.
    ASSERT_EQ(std::memcmp(value->bytes.data(), address, v4 ? 4 : 16), 0) << '"' << text << '"';
  }
  // Most random texts are no address, and agreeing on refusals alone would prove little, so a
  // minimum of valid ones is demanded.
  EXPECT_GT(valid, 1000) << "too few valid texts to tell anything";
}
#endif

// The sign counts wherever it stands: at the start, inside a name, after a blank or at the end.
// Blanks and tabs are no reason to refuse, as one entry may carry several names.
TEST(SiteAddress, ACommentSignIsRefusedAndSeveralNamesAreNot) {
  const struct {
    const char* text;
    bool comment;
  } cases[] = {
      {"mysite.test", false},
      {"www.mysite.test mysite.test", false},
      {"www.mysite.test\tmysite.test", false},
      {"a.test  \t b.test", false},
      {"bad#site.test", true},
      {"mysite.test #mine", true},
      {"#mysite.test", true},
      {"mysite.test#", true},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::HasCommentSign(c.text), c.comment) << '"' << c.text << '"';
}

}  // namespace
}  // namespace rs
