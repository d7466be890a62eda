// The change of the local day: a timer aimed at the next local midnight, and
// a look at the clock for a clock set to another day.
#include "store/DayChange.h"

#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(DayChange, TheTimerIsAimedAtTheNextLocalMidnight) {
  const struct {
    const char* zone;
    double now;
    double secondsToMidnight;
  } cases[] = {
      {"UTC", 1709805600.0, 14 * 3600},                   // 10:00
      {"Europe/Berlin", 1711841400.0, 22.5 * 3600},       // 00:30 on a day of 23 h
      {"America/Santiago", 1725764400.0, 1 * 3600},       // 23:00; the next day starts an hour later, at 01:00
      {"Asia/Kolkata", 1709836199.75, 0.25},              // 23:59:59.75 at +05:30
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedTimeZone tz(c.zone);
    ManualClock clock(c.now);
    DayChange day(clock);
    const int remaining = day.remainingMs();
    EXPECT_LE(remaining, c.secondsToMidnight * 1000);
    EXPECT_GT(remaining, c.secondsToMidnight * 1000 - 100);  // the time since it was aimed
  }
}

// Across a faked local midnight the timer fires once, without any call, and
// is aimed at the following midnight.
TEST(DayChange, TheTimerTellsTheNewDayAtLocalMidnight) {
  ScopedTimeZone tz("Europe/Berlin");
  ManualClock clock(1709765999.95);  // 2024-03-06 23:59:59.95 local
  DayChange day(clock);
  ASSERT_EQ(day.today(), "2024-03-06");
  QSignalSpy changed(&day, &DayChange::changed);
  clock.set(1709766000.02);  // 00:00:00.02 on the 7th
  ASSERT_TRUE(changed.wait(2000));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(day.today(), "2024-03-07");
  EXPECT_GT(day.remainingMs(), 86400000 - 1000);
  EXPECT_LE(day.remainingMs(), 86400000);
}

// A clock set to another day (forward or back) is told at the next look; the
// timer fired before midnight (the same day) tells nothing.
TEST(DayChange, ALookAtTheClockTellsADaySetOnItOnce) {
  ScopedTimeZone tz("UTC");
  ManualClock clock(1709805600.0);  // 2024-03-07 10:00
  DayChange day(clock);
  QSignalSpy changed(&day, &DayChange::changed);
  const struct {
    double now;
    const char* today;
    int changes;
  } steps[] = {
      {1709855999.0, "2024-03-07", 0},  // 23:59:59, the same day
      {1709892000.0, "2024-03-08", 1},  // set forward past midnight
      {1709892000.0, "2024-03-08", 1},  // looked at again: nothing new
      {1709719200.0, "2024-03-06", 2},  // set back two days
  };
  for (const auto& s : steps) {
    clock.set(s.now);
    day.check();
    EXPECT_EQ(day.today(), s.today) << s.now;
    EXPECT_EQ(changed.count(), s.changes) << s.now;
    EXPECT_GT(day.remainingMs(), 0);
  }
}
