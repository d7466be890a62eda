// The Speed Test page's texts: slices of the result list, personal-best and
// recent rows, the chart detail and the three date forms.
#include "dashboard/SpeedText.h"

#include "support/TempDir.h"

#include "DashboardFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr double kNow = 1709805600.0;  // 2024-03-07 10:00:00 UTC

// The wpm value is passed for both speed fields of the result.
TestResult at(double date, double wpm = 70, int64_t duration = 30, double acc = 97) {
  return {QUuid::createUuid(), date, duration, wpm, wpm, acc};
}

// Each test runs in the UTC zone with the en_US ICU locale, so the date and time texts are exact.
class SpeedTextTest : public ::testing::Test {
 protected:
  ScopedTimeZone tz_{"UTC"};
  ScopedIcuLocale locale_{"en_US"};
};

}  // namespace

TEST_F(SpeedTextTest, ProgressTakesTheNewestFortyOldestFirstAndRecentTheNewestTenNewestFirst) {
  std::vector<TestResult> results;
  // The results are one second apart, the last a second before kNow, with result i at 40 + i wpm.
  // The list is in order from oldest to newest.
  for (int i = 0; i < 45; ++i) results.push_back(at(kNow - 45 + i, 40 + i));

  const std::vector<TestResult> progress = speedtext::progress(results);
  ASSERT_EQ(progress.size(), 40u);
  EXPECT_EQ(progress.front(), results[5]);
  EXPECT_EQ(progress.back(), results[44]);

  const std::vector<TestResult> recent = speedtext::recent(results);
  ASSERT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent.front(), results[44]);
  EXPECT_EQ(recent.back(), results[35]);

  // With fewer than forty results, progress keeps every one in order, and recent still puts the
  // newest first.
  const std::vector<TestResult> few(results.begin(), results.begin() + 3);
  EXPECT_EQ(speedtext::progress(few), few);
  EXPECT_EQ(speedtext::recent(few).front(), few[2]);
  EXPECT_TRUE(speedtext::progress({}).empty());

  // Only an index inside the slice selects.
  EXPECT_EQ(speedtext::selected(progress, 4), progress[4]);
  EXPECT_EQ(speedtext::selected(progress, 40), std::nullopt);
  EXPECT_EQ(speedtext::selected(progress, -1), std::nullopt);
  EXPECT_EQ(speedtext::selected(progress, std::nullopt), std::nullopt);
}

TEST_F(SpeedTextTest, SpeedsAreCutAndAccuraciesRoundedHalvesAwayFromZero) {
  struct Case {
    double wpm, acc;
    const char* speed;
    const char* accuracy;
  } cases[] = {
      {79.9, 96.5, "79", "97%"},
      {80.0, 96.4, "80", "96%"},
      {0.4, 99.5, "0", "100%"},
      {-2.7, -0.5, "-2", "-1%"},
      {1e30, std::nan(""), "9223372036854775807", "0%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(speedtext::speed(c.wpm), c.speed) << c.wpm;
    EXPECT_EQ(speedtext::accuracy(c.acc), c.accuracy) << c.acc;
  }
}

TEST_F(SpeedTextTest, BestRowWithAndWithoutABest) {
  // Without a best the length text stays, and the other three columns show the dash.
  const speedtext::BestRow none = speedtext::bestRow(120, std::nullopt);
  EXPECT_EQ(none.length, "120 seconds");
  EXPECT_EQ(none.wpm, "\u2013");
  EXPECT_EQ(none.accuracy, "\u2013");
  EXPECT_EQ(none.date, "\u2013");

  const speedtext::BestRow best = speedtext::bestRow(15, at(kNow, 79.9, 15, 96.5));
  EXPECT_EQ(best.length, "15 seconds");
  EXPECT_EQ(best.wpm, "79");
  EXPECT_EQ(best.accuracy, "97%");
  EXPECT_EQ(best.date, "Mar 7, 2024");
}

TEST_F(SpeedTextTest, RecentRowAndDetail) {
  // Here 64.99 wpm is cut to 64, 88.5% rounds to 89%, and three hours before kNow reads "3 hours
  // ago".
  const speedtext::RecentRow row = speedtext::recentRow(at(kNow - 3 * 3600, 64.99, 60, 88.5), kNow);
  EXPECT_EQ(row.speed, "64 wpm");
  EXPECT_EQ(row.accuracy, "89%");
  EXPECT_EQ(row.length, "60s");
  EXPECT_EQ(row.when, "3 hours ago");

  // ICU puts a narrow no-break space before the day period.
  EXPECT_EQ(speedtext::detail(at(kNow + 90, 79.9, 30, 96.5)),
            QStringLiteral("79 wpm \u00B7 97% \u00B7 30s \u00B7 Mar 7, 2024, 10:01\u202FAM"));
}

TEST_F(SpeedTextTest, DatesAreInTheLocalTimeZone) {
  ScopedTimeZone newYork("America/New_York");
  const double t = 1709780400.0;  // 2024-03-07 03:00 UTC = 2024-03-06 22:00 EST
  EXPECT_EQ(speedtext::abbreviatedDate(t), "Mar 6, 2024");
  EXPECT_EQ(speedtext::abbreviatedDateTime(t), QStringLiteral("Mar 6, 2024, 10:00\u202FPM"));
  // Three hours later it is the next local day, but not a whole day later.
  EXPECT_EQ(speedtext::relative(t, t + 3 * 3600), "3 hours ago");
}

// Hours come from elapsed seconds, not from the difference of clock readings. The clock difference
// is four hours in the March case and one hour in the November case, against three and two elapsed
// hours. The half-hour case is 1.5 elapsed hours, cut to one. The last case is only 23 elapsed
// hours, yet it falls on the previous calendar day.
TEST_F(SpeedTextTest, RelativeHoursCountElapsedTimeAcrossAClockChange) {
  ScopedTimeZone newYork("America/New_York");
  struct Case {
    double now, offset;
    const char* text;
  } cases[] = {
      // 2024-03-10 04:00 EDT; three hours earlier the clocks read 00:00 EST.
      {1710057600.0, -3 * 3600, "3 hours ago"},
      // 2024-11-03 01:00 EST; two hours earlier the clocks read 00:00 EDT.
      {1730613600.0, -2 * 3600, "2 hours ago"},
      {1730613600.0, -2 * 3600 + 30 * 60, "1 hour ago"},
      // Across the change a day is still a calendar day.
      {1710057600.0, -86400 + 3600, "yesterday"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(speedtext::relative(c.now + c.offset, c.now), c.text) << c.now << " " << c.offset;
}

// Within a second of now reads "now", and 3 hours 59 minutes is cut to "3 hours". Seven days reads
// "last week", fifteen days "2 weeks ago" and forty days "last month". Future dates use "in …" or
// "tomorrow".
TEST_F(SpeedTextTest, RelativeDatesNameTheLargestWholeCalendarUnit) {
  struct Case {
    double offset;  // of the date from now, seconds
    const char* text;
  } cases[] = {
      {0, "now"},
      {-0.4, "now"},
      {-42, "42 seconds ago"},
      {-5 * 60 - 10, "5 minutes ago"},
      {-3 * 3600 - 59 * 60, "3 hours ago"},
      {-86400, "yesterday"},
      {-2 * 86400, "2 days ago"},
      {-7 * 86400, "last week"},
      {-15 * 86400, "2 weeks ago"},
      {-40 * 86400, "last month"},
      {-400 * 86400, "last year"},
      {2 * 3600, "in 2 hours"},
      {86400, "tomorrow"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(speedtext::relative(kNow + c.offset, kNow), c.text) << c.offset;
}
