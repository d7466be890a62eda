/*
 * Turns the model's values into the tray's texts: speeds pass through wholeWPM as plain integers,
 * and word counts go to the platform's compact or grouped formatting for `locale`.
 */
#include "app/TrayTexts.h"

#include "platform/NumberText.h"

#include <cmath>

namespace {

// Speeds are shown cut toward zero; the cast also brings negatives up.
int64_t wholeWPM(double wpm) {
  // A double of magnitude 9e18 or more lies outside what int64_t holds, so it gives 0 instead of
  // being cast.
  return std::fabs(wpm) < 9.0e18 ? static_cast<int64_t>(wpm) : 0;  // NaN too
}

}  // namespace

QString trayLabel(bool showsWPM, double liveWPM, int64_t menuWords, const icu::Locale& locale) {
  if (showsWPM) return QStringLiteral("%1 wpm").arg(wholeWPM(liveWPM));
  return platform::compactInteger(menuWords, locale);
}

QString summaryRowText(int64_t menuWords, double averageWPM, const icu::Locale& locale) {
  return QStringLiteral("%1 words today · %2 wpm avg")
      .arg(platform::groupedInteger(menuWords, locale))
      .arg(wholeWPM(averageWPM));
}

QString bestTestRowText(double wpm) {
  return QStringLiteral("Best test · %1 wpm").arg(wholeWPM(wpm));
}

QString miniTestRowText(const QString& shortcutDisplay) {
  if (shortcutDisplay.isEmpty()) return QStringLiteral("Mini Test");
  return QStringLiteral("Mini Test   ") + shortcutDisplay;
}
