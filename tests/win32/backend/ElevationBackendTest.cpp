// The token's elevation as the real backend reads it. Under Wine every process is fully elevated,
// so Add never offers its restart there; the offer itself is tested against fakes.
#include <gtest/gtest.h>

#include "platform/win32/Elevation.h"

namespace rs {
namespace {

TEST(ElevationBackend, AWineProcessIsFullyElevated) {
  platform::win32::Win32Elevation elevation;
  EXPECT_EQ(elevation.tokenElevationType(), platform::TokenElevation::Full);
}

}  // namespace
}  // namespace rs
