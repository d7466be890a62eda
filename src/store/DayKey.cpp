#include "store/DayKey.h"

#include <cmath>
#include <cstdio>
#include <ctime>

// Built on the C library's local time (localtime_r / mktime), which follows
// TZ as the process sets it, and on plain ASCII digits, so no locale,
// language or numbering system can change a key.

namespace daykey {

QString fromDate(QDate date) {
  if (!date.isValid()) return {};
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year(), date.month(), date.day());
  return QString::fromLatin1(buf, n);
}

QString at(double epochSeconds) {
  if (!std::isfinite(epochSeconds)) return {};
  const time_t t = static_cast<time_t>(std::floor(epochSeconds));
  struct tm local {};
  if (!localtime_r(&t, &local)) return {};
  return fromDate(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

std::optional<QDate> toDate(QStringView key) {
  if (key.size() != 10 || key[4] != u'-' || key[7] != u'-') return std::nullopt;
  int fields[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
      const char16_t c = key[i].unicode();
      if (c < u'0' || c > u'9') return std::nullopt;
      fields[f] = fields[f] * 10 + (c - u'0');
    }
  }
  const QDate date(fields[0], fields[1], fields[2]);
  if (!date.isValid()) return std::nullopt;
  return date;
}

std::optional<double> startOf(QStringView key) {
  const std::optional<QDate> date = toDate(key);
  if (!date) return std::nullopt;
  struct tm local {};
  local.tm_year = date->year() - 1900;
  local.tm_mon = date->month() - 1;
  local.tm_mday = date->day();
  local.tm_isdst = -1;  // let the zone decide
  const time_t t = std::mktime(&local);
  // Where midnight does not exist (a clock change at 00:00), mktime gives the
  // first moment of that day.
  return static_cast<double>(t);
}

std::optional<double> startOfNextDay(double epochSeconds) {
  const std::optional<QDate> today = toDate(at(epochSeconds));
  if (!today) return std::nullopt;
  return startOf(fromDate(today->addDays(1)));
}

}  // namespace daykey
