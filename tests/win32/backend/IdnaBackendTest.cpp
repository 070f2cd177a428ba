// The system's IdnToAscii behind the port, on the table the native IDNA is held to.
#include <gtest/gtest.h>

#include "platform/win32/Idna.h"
#include "support/IdnaCases.h"

namespace rs {
namespace {

TEST(Win32Idna, GivesTheFormsOfTheSharedTable) {
  platform::win32::Win32Idna idna;
  for (const auto& c : test::kIdnaCases) EXPECT_EQ(idna.toAscii(c.name), c.ascii) << c.what;
  EXPECT_EQ(idna.toAscii(""), std::nullopt);
}

// Both forms from the system's nameprep, on the same table as the native model's.
TEST(Win32Idna, GivesBothFormsOfANameWithSharpSFinalSigmaOrAJoiner) {
  for (const auto& c : test::kIdnaFormsCases) {
    const std::wstring name(c.name.begin(), c.name.end());  // all of them in the first plane
    EXPECT_EQ(platform::win32::AsciiForm(name, false), c.transitional) << c.what;
    EXPECT_EQ(platform::win32::AsciiForm(name, true), c.nonTransitional) << c.what;
  }
  // As typed, in UTF-8.
  platform::win32::Win32Idna idna;
  EXPECT_EQ(idna.toAsciiNonTransitional("straße.test"), "xn--strae-oqa.test");
  EXPECT_EQ(idna.toAsciiNonTransitional("bücher.test"), "xn--bcher-kva.test");
  EXPECT_EQ(idna.toAsciiNonTransitional("пример.рф"), "xn--e1afmkfd.xn--p1ai");
  EXPECT_EQ(idna.toAsciiNonTransitional(""), std::nullopt);
}

}  // namespace
}  // namespace rs
