#include "app/TrayTexts.h"

#include <unicode/numberformatter.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

QString toQString(const icu::UnicodeString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

QString format(const icu::number::LocalizedNumberFormatter& f, int64_t n) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString s = f.formatInt(n, status).toString(status);
  return U_SUCCESS(status) ? toQString(s) : QString::number(n);
}

// Making an ICU formatter loads the locale's number data, which costs far
// more than the formatting; the tray label is made again on every word. So
// each thread keeps the two formatters of the last locale it asked for.
enum class Style { grouped, compact };

const icu::number::LocalizedNumberFormatter& formatter(Style style, const icu::Locale& locale) {
  struct Kept {
    std::string locale;
    icu::number::LocalizedNumberFormatter f;
  };
  thread_local std::optional<Kept> kept[2];
  std::optional<Kept>& k = kept[style == Style::compact];
  if (!k || k->locale != locale.getName()) {
    const auto f = icu::number::NumberFormatter::withLocale(locale);
    k = Kept{locale.getName(),
             style == Style::compact ? f.notation(icu::number::Notation::compactShort()) : f};
  }
  return k->f;
}

// Speeds are shown cut toward zero; the cast also brings negatives up.
int64_t wholeWPM(double wpm) {
  return std::fabs(wpm) < 9.0e18 ? static_cast<int64_t>(wpm) : 0;  // NaN too
}

}  // namespace

QString compactCount(int64_t n, const icu::Locale& locale) {
  return format(formatter(Style::compact, locale), n);
}

QString groupedCount(int64_t n, const icu::Locale& locale) {
  return format(formatter(Style::grouped, locale), n);
}

QString trayLabel(bool showsWPM, double liveWPM, int64_t menuWords, const icu::Locale& locale) {
  if (showsWPM) return QStringLiteral("%1 wpm").arg(wholeWPM(liveWPM));
  return compactCount(menuWords, locale);
}

QString summaryRowText(int64_t menuWords, double averageWPM, const icu::Locale& locale) {
  return QStringLiteral("%1 words today · %2 wpm avg")
      .arg(groupedCount(menuWords, locale))
      .arg(wholeWPM(averageWPM));
}

QString bestTestRowText(double wpm) {
  return QStringLiteral("Best test · %1 wpm").arg(wholeWPM(wpm));
}

QString miniTestRowText(const QString& shortcutDisplay) {
  if (shortcutDisplay.isEmpty()) return QStringLiteral("Mini Test");
  return QStringLiteral("Mini Test   ") + shortcutDisplay;
}
