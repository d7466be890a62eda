/*
 * Text formatters for the dashboard: integers, truncated and rounded numbers, one-decimal values
 * and percentages, and locale-aware dates built from ICU pattern skeletons. Non-finite inputs
 * become zero, a share of a total under 1 yields kMissing, and ICU failures fall back to an ISO
 * date.
 */
#include "dashboard/Format.h"

#include "platform/NumberText.h"

#include <QDateTime>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

namespace format {
namespace {

QString toQString(const icu::UnicodeString& s) {
  // UnicodeString holds UTF-16 as QString does, so the buffer is taken over without re-encoding.
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

}  // namespace

QString grouped(int64_t n) { return platform::groupedInteger(n); }

QString whole(double v) {
  if (!std::isfinite(v)) return QStringLiteral("0");
  return QString::number(static_cast<int64_t>(std::trunc(v)));
}

int64_t roundHalfAway(double v) {
  return std::isfinite(v) ? std::llround(v) : 0;
}

QString oneDecimal(double v) {
  char text[400];  // the longest double in fixed notation, and its sign
  // to_chars is locale-independent, so the decimal mark is always a point; a failed conversion
  // falls back to asprintf.
  const auto [end, error] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 1);
  if (error != std::errc()) return QString::asprintf("%.1f", v);
  return QString::fromLatin1(text, end - text);
}

QString share(double part, double whole) {
  // The negated test also catches NaN, which fails every comparison. Example: share(1, 3) gives
  // "33.3%".
  if (!(whole >= 1)) return kMissing;
  return oneDecimal(part / whole * 100.0) + u'%';
}

QString date(QDate day, const char* skeleton) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale& locale = icu::Locale::getDefault();
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return day.toString(Qt::ISODate);
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
  icu::SimpleDateFormat formatter(pattern, locale, status);
  if (U_FAILURE(status)) return day.toString(Qt::ISODate);
  // The calendar date is formatted at noon UTC in UTC, so no time zone can
  // move it to a neighbouring day.
  formatter.setTimeZone(*icu::TimeZone::getGMT());
  const QDateTime noon(day, QTime(12, 0), Qt::UTC);
  icu::UnicodeString out;
  formatter.format(static_cast<UDate>(noon.toMSecsSinceEpoch()), out);
  return toQString(out);
}

}  // namespace format
