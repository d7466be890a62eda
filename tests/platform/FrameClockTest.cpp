// The shared frame tick: a request after an idle frame is served at the
// event loop's next turn, without a timer; requests that keep coming (an
// animation asking again from each tick) still get one tick per frame.
#include "platform/FrameClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using platform::FrameClock;

TEST(FrameClockTest, AfterAnIdleFrameTheNextTurnTicksThenAtMostOncePerFrame) {
  FrameClock& clock = FrameClock::shared();
  QObject owner;
  QTest::qWait(2 * FrameClock::kFrameMs);  // no tick for a whole frame
  int runs = 0;
  clock.request(&owner, [&] { ++runs; });
  clock.request(&owner, [&] { runs += 10; });  // replaces the first
  EXPECT_TRUE(clock.pending(&owner));
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 10);
  EXPECT_FALSE(clock.pending(&owner));

  runs = 0;
  std::function<void()> frame = [&] {
    ++runs;
    clock.request(&owner, frame);
  };
  clock.request(&owner, frame);
  QElapsedTimer elapsed;
  elapsed.start();
  QTest::qWait(10 * FrameClock::kFrameMs);
  clock.cancel(&owner);
  EXPECT_GE(runs, 1);
  EXPECT_LE(runs, elapsed.elapsed() / FrameClock::kFrameMs + 1);
}
