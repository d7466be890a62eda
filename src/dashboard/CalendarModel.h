// CalendarModel: the numbers and texts of the month calendar, without
// widgets — the month's day cells and their shading, the leading empty cells
// from the locale's first weekday, the weekday headers, the month title and
// the footer line. Weekdays are numbered 1 (Sunday) to 7 (Saturday); dates are
// Gregorian local dates, keys the store's day keys.
#pragma once

#include "store/Day.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The first weekday of the user's locale (ICU), 1 = Sunday … 7 = Saturday.
int firstWeekday();
// The very short (narrow) weekday symbols of the user's locale in their
// formatting form, index 0 Sunday: "S", "M", "T", … in English.
std::array<QString, 7> veryShortWeekdaySymbols();
// Column i shows symbols[(first − 1 + i) mod 7].
std::array<QString, 7> weekdayHeaders(int first, const std::array<QString, 7>& symbols);

// "January 2025" (MMMMy) in the user's locale.
QString monthTitle(QDate month);

// The day key of day d (1-based) of the month that starts on `month`.
QString calendarKey(QDate month, int d);

struct CalendarMonth {
  int days = 0;                 // 28 … 31
  int lead = 0;                 // empty cells before day 1
  std::vector<int64_t> counts;  // words of day d at index d − 1
  int64_t max = 1;              // the largest count, at least 1
};
// `month` is the first day of the month shown.
CalendarMonth calendarMonth(QDate month, const std::map<QString, Day>& days, int first);

// A cell's shading: 0 for no words, else 0.15 + 0.85 × √(w / max).
double cellIntensity(int64_t words, int64_t max);
// The day number is white on a strongly shaded cell.
inline bool whiteNumber(double intensity) { return intensity > 0.55; }

// The footer under the grid, and whether it is the hint (tertiary style).
struct CalendarFooter {
  QString text;
  bool hint = false;
  bool operator==(const CalendarFooter&) const = default;
};
// "Fri, Jan 31 · 1,204 words · 56 wpm · 1h 5m", "Fri, Jan 31 · no typing",
// or the hint when nothing is hovered or the key is not a date.
CalendarFooter calendarFooter(const std::optional<QString>& hoverKey,
                              const std::map<QString, Day>& days);
