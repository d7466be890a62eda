#include "dashboard/SpeedText.h"

#include "dashboard/Format.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>

namespace speedtext {
namespace {

QString toQString(const icu::UnicodeString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// A double as a whole number, clamped to the 64-bit range (NaN gives 0).
int64_t clamped(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kLimit = 9223372036854775807.0;  // 2^63
  if (v >= kLimit) return std::numeric_limits<int64_t>::max();
  if (v <= -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// The local wall-clock time of `time` written as if it were UTC, in ICU
// milliseconds. ICU keeps its own default zone from the first use on; the C
// library follows TZ, as the day keys do, so the formatters below work in
// UTC on wall-clock times.
UDate wallClock(double time) {
  const double whole = std::floor(time);
  const std::time_t t = static_cast<std::time_t>(whole);
  std::tm local{};
  if (!localtime_r(&t, &local)) return time * 1000.0;
  return (double(timegm(&local)) + (time - whole)) * 1000.0;
}

QString formatted(double time, const char* skeleton) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale& locale = icu::Locale::getDefault();
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return format::kMissing;
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
  icu::SimpleDateFormat formatter(pattern, locale, status);
  if (U_FAILURE(status)) return format::kMissing;
  formatter.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString out;
  formatter.format(wallClock(time), out);
  return toQString(out);
}

}  // namespace

std::vector<TestResult> progress(const std::vector<TestResult>& results) {
  const size_t from = results.size() > kProgressCount ? results.size() - kProgressCount : 0;
  return {results.begin() + std::ptrdiff_t(from), results.end()};
}

std::vector<TestResult> recent(const std::vector<TestResult>& results) {
  const size_t n = std::min(results.size(), kRecentCount);
  return {results.rbegin(), results.rbegin() + std::ptrdiff_t(n)};
}

std::optional<TestResult> selected(const std::vector<TestResult>& progress,
                                   std::optional<int> index) {
  if (!index || *index < 0 || size_t(*index) >= progress.size()) return std::nullopt;
  return progress[size_t(*index)];
}

QString speed(double wpm) { return QString::number(clamped(std::trunc(wpm))); }

QString accuracy(double acc) {
  // std::round rounds halves away from zero.
  return QString::number(clamped(std::round(acc))) + QLatin1Char('%');
}

BestRow bestRow(int64_t seconds, const std::optional<TestResult>& best) {
  BestRow row;
  row.length = QString::number(seconds) + QStringLiteral(" seconds");
  if (!best) {
    row.wpm = row.accuracy = row.date = format::kMissing;
    return row;
  }
  row.wpm = speed(best->wpm);
  row.accuracy = accuracy(best->acc);
  row.date = abbreviatedDate(best->date);
  return row;
}

RecentRow recentRow(const TestResult& r, double now) {
  return {speed(r.wpm) + QStringLiteral(" wpm"), accuracy(r.acc),
          QString::number(r.duration) + QLatin1Char('s'), relative(r.date, now)};
}

QString detail(const TestResult& r) {
  return speed(r.wpm) + QStringLiteral(" wpm \u00B7 ") + accuracy(r.acc) +
         QStringLiteral(" \u00B7 ") + QString::number(r.duration) +
         QStringLiteral("s \u00B7 ") + abbreviatedDateTime(r.date);
}

QString abbreviatedDate(double time) { return formatted(time, "yMMMd"); }

QString abbreviatedDateTime(double time) { return formatted(time, "yMMMdjmm"); }

QString relative(double time, double now) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale& locale = icu::Locale::getDefault();
  icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_LONG,
                                           UDISPCTX_CAPITALIZATION_NONE, status);
  if (U_FAILURE(status)) return format::kMissing;
  icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), locale, status);
  calendar.setTime(wallClock(now), status);
  const UDate target = wallClock(time);
  struct Unit {
    UCalendarDateFields field;
    URelativeDateTimeUnit unit;
  };
  static constexpr Unit kUnits[] = {
      {UCAL_YEAR, UDAT_REL_UNIT_YEAR},      {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
      {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY}};
  // Each difference advances the calendar by the whole amount found, so the
  // next, smaller unit measures only what is left.
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  int32_t amount = 0;
  for (const Unit& u : kUnits) {
    const int32_t d = calendar.fieldDifference(target, u.field, status);
    if (U_FAILURE(status)) return format::kMissing;
    if (d != 0) {
      unit = u.unit;
      amount = d;
      break;
    }
  }
  // Under a calendar day, hours are elapsed time, not wall-clock time: the
  // clocks may have been put forward or back in between.
  if (amount == 0) {
    const double elapsed = time - now;
    struct Span {
      double seconds;
      URelativeDateTimeUnit unit;
    };
    static constexpr Span kSpans[] = {
        {3600, UDAT_REL_UNIT_HOUR}, {60, UDAT_REL_UNIT_MINUTE}, {1, UDAT_REL_UNIT_SECOND}};
    for (const Span& s : kSpans) {
      const double d = std::trunc(elapsed / s.seconds);
      if (d != 0) {
        unit = s.unit;
        amount = int32_t(d);
        break;
      }
    }
  }
  icu::UnicodeString out;
  formatter.format(double(amount), unit, out, status);
  if (U_FAILURE(status)) return format::kMissing;
  return toQString(out);
}

}  // namespace speedtext
