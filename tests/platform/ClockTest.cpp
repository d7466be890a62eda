/*
 * Checks that the system clock returns Unix seconds within a plausible range.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, SystemClockIsWallClockSeconds) {
  const double now = platform::Clock::system().now();
  EXPECT_GT(now, 1.7e9);  // after 2023
  EXPECT_LT(now, 4.1e9);  // before 2100
}
