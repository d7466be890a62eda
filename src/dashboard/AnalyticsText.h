// AnalyticsText: the figures and texts of the Analytics page as plain
// functions — chart points and their selection, date labels, the details of
// every card, the averages, the busiest hour and day, and the ranked key
// lists. No widgets; dates are local (the process's time zone), labels come
// from ICU skeletons in the user's locale, "%.1f" texts always use a point.
#pragma once

#include "keyboard/Keys.h"
#include "store/Day.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The opacity of a bar other than the selected one while one is selected.
constexpr double kDimmedOpacity = 0.35;

// One point of the words and speed charts: what the page shows of a day (or
// of a calendar month's sum). `id` is the start of the day or month in
// seconds since 1970.
struct ChartPoint {
  double id = 0;
  int64_t wordCount = 0;
  int64_t chars = 0;
  double active = 0;
  double peak = 0;

  // (chars / 5) / (active / 60) when active > 5 s, else 0; not truncated.
  double averageWPM() const;
  // Drawn on the speed chart: active over 5 s and an average above 0.
  bool plotted() const { return averageWPM() > 0; }
  // Adds a day into a month's sum: counters summed, peak the larger.
  void add(const Day& day);
  bool operator==(const ChartPoint&) const = default;
};
ChartPoint chartPoint(double id, const Day& day);

// The first point, oldest first, whose id lies in the same local calendar day
// (or, with `byMonth`, month and year) as `date`; none without a date or
// when no point matches.
std::optional<size_t> pointFor(std::optional<double> date,
                               const std::vector<ChartPoint>& series, bool byMonth);

// A point's id as "Fri, Jan 31" (EEEMMMd) or, by month, "January 2025"
// (MMMMy), in the user's locale.
QString dateLabel(double id, bool byMonth);
// "Fri, Jan 31 · 980 words · 56 wpm"
QString wordsDetail(const ChartPoint& p, bool byMonth);
// "Fri, Jan 31 · 56 avg · 80 peak wpm"
QString speedDetail(const ChartPoint& p, bool byMonth);
// "Words per month" or "Words per day".
QString wordsTitle(bool byMonth);

// "9:00–10:00" for the lowest hour holding the largest count; "–" when no
// hour counts above 0.
QString busiestHour(const Day& day);

// The busiest of `keys` (in the order given) that have a record in `days`:
// the first kept key, replaced only by a strictly larger word count.
struct BusiestDay {
  QString key;
  int64_t words = 0;
  int kept = 0;  // keys with a record: the days tracked
};
BusiestDay busiestDayOf(const std::vector<QString>& keys,
                        const std::map<QString, Day>& days);
// A day key as "Jan 31" (MMMd) in the user's locale; empty when the key is
// not a date. (Costs an ICU pattern lookup: callers keep it per key.)
QString busiestDayLabel(const QString& key);
// "Jan 31 · 2,310 words", `label` being busiestDayLabel(best.key); "–" when
// no key is kept, the count is not above 0 or the key is not a date.
QString busiestDayText(const BusiestDay& best, const QString& label);

// The fixed English weekday names, Monday first.
extern const std::array<QString, 7> kWeekdayLabels;   // "Mon" … "Sun"
extern const std::array<QString, 7> kWeekdayNames;    // "Monday" … "Sunday"
// The index of `label` among kWeekdayLabels; none when empty or unknown.
std::optional<int> weekdayIndex(const std::optional<QString>& label);
// "Wednesday · 1,204 words · 18.5%"
QString weekdayDetail(int index, const std::array<int64_t, 7>& counts);

// The eight rows of the Averages card, in order.
struct Average {
  QString label;
  QString value;
  bool operator==(const Average&) const = default;
};
std::vector<Average> averages(const Day& agg, const QString& busiestDay,
                              int daysTracked);

// Most used keys: the positive counts of `keys`, ranked, the first 15, named
// by Keys::name ("Key N" for an unnamed code).
struct KeyItem {
  QString name;
  int64_t count = 0;
  bool operator==(const KeyItem&) const = default;
};
std::vector<KeyItem> keyItems(const KeyPresses& keys);
// "Space · 4,512 presses · 17.9%" for the first item named `name`; none
// without a name or when no item has it.
std::optional<QString> keyDetail(const std::optional<QString>& name,
                                 const std::vector<KeyItem>& items, int64_t total);
// Key groups with a positive sum, ranked (equal sums keep the group order),
// titled by Keys::title.
std::vector<KeyItem> keyTypeRows(const KeyPresses& keys);
// A key type row's bar: max(area × sum / first, 2).
double keyTypeBarWidth(int64_t sum, int64_t first, double area);
