// SpeedText: what the Speed Test page shows, as plain functions of the stored
// results — which results the progress chart and the recent list take, and
// every text of the personal-best grid, the recent rows and the chart's
// selection detail.
//
// Speeds are cut toward zero (79.9 → "79"), accuracies rounded halves away
// from zero (96.5 → "97"), all in plain ASCII digits. Dates are in ICU's
// default locale and the process's local time zone (TZ); times are seconds
// since 1970-01-01 UTC.
#pragma once

#include "typing/TestResult.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace speedtext {

// The lengths of the personal-best rows, in order.
inline constexpr int64_t kBestLengths[] = {15, 30, 60, 120};
// How many results the progress chart and the recent list take.
inline constexpr size_t kProgressCount = 40;
inline constexpr size_t kRecentCount = 10;

// The newest kProgressCount results (all when fewer), oldest first; the
// chart's index of a result is its position here.
std::vector<TestResult> progress(const std::vector<TestResult>& results);
// The newest kRecentCount results (all when fewer), newest first.
std::vector<TestResult> recent(const std::vector<TestResult>& results);
// The result at `index` of `progress`, when the index lies inside it.
std::optional<TestResult> selected(const std::vector<TestResult>& progress,
                                   std::optional<int> index);

// One row of the personal-best grid; "–" in the value columns without a best.
struct BestRow {
  QString length;    // "30 seconds"
  QString wpm;       // "79"
  QString accuracy;  // "97%"
  QString date;      // abbreviated date, e.g. "Mar 7, 2024"
};
BestRow bestRow(int64_t seconds, const std::optional<TestResult>& best);

// One row of the recent list.
struct RecentRow {
  QString speed;     // "79 wpm"
  QString accuracy;  // "97%"
  QString length;    // "30s"
  QString when;      // relative to now, e.g. "3 hours ago", "yesterday"
};
RecentRow recentRow(const TestResult& r, double now);

// The chart detail of a selected result: "79 wpm · 97% · 30s · " then the
// abbreviated date with the short time.
QString detail(const TestResult& r);

// The whole-number texts of a stored speed and accuracy (values beyond the
// 64-bit range, never written by the app, are clamped to it).
QString speed(double wpm);
QString accuracy(double acc);

// Dates: abbreviated ("Mar 7, 2024"), abbreviated with the short time
// ("Mar 7, 2024, 10:00 AM"), and named relative with wide units ("now",
// "5 minutes ago", "yesterday", "last week", "in 2 hours"): the largest
// calendar unit — year, month, week, day, hour, minute, second — in which
// `time` and `now` differ by a whole amount.
QString abbreviatedDate(double time);
QString abbreviatedDateTime(double time);
QString relative(double time, double now);

}  // namespace speedtext
