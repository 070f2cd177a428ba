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

}  // namespace
}  // namespace rs
