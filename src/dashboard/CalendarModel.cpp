/*
 * Computes the month calendar's figures from ICU and the store's day map. The locale's first
 * weekday and narrow weekday symbols feed weekdayHeaders. calendarMonth looks up each day's key to
 * collect word counts, the month's largest count and the number of blank cells before day 1.
 * cellIntensity turns a count and that maximum into a shading, and calendarFooter builds the
 * hovered day's line or falls back to the hint.
 */
#include "dashboard/CalendarModel.h"

#include "dashboard/Format.h"
#include "store/DayKey.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// ICU and Qt both hold UTF-16 code units, so the buffer is reinterpreted and copied with its
// length, without conversion.
QString toQString(const icu::UnicodeString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// QDate numbers Monday 1 … Sunday 7; the calendar numbers Sunday 1 … Saturday 7.
int weekdayOf(QDate d) { return d.dayOfWeek() % 7 + 1; }

}  // namespace

int firstWeekday() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> cal(
      icu::Calendar::createInstance(icu::Locale::getDefault(), status));
  // On any ICU failure the week starts on Sunday (1).
  if (U_FAILURE(status)) return 1;
  const UCalendarDaysOfWeek first = cal->getFirstDayOfWeek(status);
  return U_FAILURE(status) ? 1 : int(first);
}

std::array<QString, 7> veryShortWeekdaySymbols() {
  // The English symbols stay when ICU fails or returns fewer than eight entries.
  std::array<QString, 7> out = {"S", "M", "T", "W", "T", "F", "S"};
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icu::Locale::getDefault(), status);
  if (U_FAILURE(status)) return out;
  int32_t count = 0;
  const icu::UnicodeString* names = symbols.getWeekdays(
      count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW);
  // ICU's list starts with an empty entry; 1 is Sunday.
  for (int i = 0; i < 7 && i + 1 < count; ++i) out[size_t(i)] = toQString(names[i + 1]);
  return out;
}

std::array<QString, 7> weekdayHeaders(int first, const std::array<QString, 7>& symbols) {
  std::array<QString, 7> headers;
  for (int i = 0; i < 7; ++i)
    headers[size_t(i)] = symbols[size_t(((first - 1 + i) % 7 + 7) % 7)];
  return headers;
}

QString monthTitle(QDate month) { return format::date(month, "MMMMy"); }

QString calendarKey(QDate month, int d) { return daykey::fromDate(month.addDays(d - 1)); }

CalendarMonth calendarMonth(QDate month, const std::map<QString, Day>& days, int first) {
  CalendarMonth m;
  m.days = month.daysInMonth();
  // Example: a month starting on a Wednesday gives weekdayOf 4. With first 2 this is (4 − 2 + 7) %
  // 7 = 2 blank cells.
  m.lead = (weekdayOf(month) - first + 7) % 7;
  m.counts.resize(size_t(m.days));
  for (int d = 1; d <= m.days; ++d) {
    const auto it = days.find(calendarKey(month, d));
    const int64_t w = it == days.end() ? 0 : it->second.wordCount;
    m.counts[size_t(d - 1)] = w;
    // max starts at 1, so a month without words keeps 1 and cellIntensity never divides by zero.
    m.max = std::max(m.max, w);
  }
  return m;
}

double cellIntensity(int64_t words, int64_t max) {
  if (words == 0) return 0;
  // The square root lifts light days. Example: 25 words with max 100 gives 0.15 + 0.85 × 0.5 =
  // 0.575, above 0.55, so the number is white.
  return 0.15 + 0.85 * std::sqrt(double(words) / double(std::max<int64_t>(max, 1)));
}

CalendarFooter calendarFooter(const std::optional<QString>& hoverKey,
                              const std::map<QString, Day>& days) {
  const CalendarFooter hint{
      QStringLiteral("Hover over a day for details, click to open it."), true};
  if (!hoverKey) return hint;
  const std::optional<QDate> date = daykey::toDate(*hoverKey);
  if (!date) return hint;
  const QString label = format::date(*date, "EEEMMMd");
  const auto it = days.find(*hoverKey);
  // A day with no record, or with total not above 0, reads "no typing" and is not styled as the
  // hint.
  if (it == days.end() || it->second.total <= 0)
    return {label + QStringLiteral(" \u00B7 no typing"), false};
  const Day& day = it->second;
  return {label + QStringLiteral(" \u00B7 ") + format::grouped(day.wordCount) +
              QStringLiteral(" words \u00B7 ") + format::whole(day.averageWPM()) +
              QStringLiteral(" wpm \u00B7 ") + day.activeText(),
          false};
}
