/*
 * Formats the result screen's numbers and labels as strings. Each function takes plain values and
 * returns text. Integer displays go through whole(), which cuts toward zero and saturates.
 */
#include "typing/TestTexts.h"

#include <cmath>
#include <limits>

namespace testtexts {

int64_t whole(double v) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(v);
  // Beyond ±2^63 the cast would be undefined, so such values clamp instead: 1e19 gives the int64
  // maximum.
  if (t >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (t <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(t);
}

QString resultAccuracy(double acc) {
  // Rounding happens before whole(), so 99.4 gives "99%" and 99.5 gives "100%".
  return QString::number(whole(std::round(acc))) + QLatin1Char('%');
}

BestLine bestLine(bool newBest, std::optional<double> prevBest, double wpm) {
  using Kind = BestLine::Kind;
  if (newBest)
    return prevBest ? BestLine{Kind::newBest, QStringLiteral("New personal best")}
                    : BestLine{Kind::firstResult, QStringLiteral("First result")};
  if (!prevBest) return {};
  return {Kind::behind,
          QString::number(whole(*prevBest - wpm)) + QStringLiteral(" behind your best")};
}

Figure everyday(double everydayWPM, double wpm) {
  // At 5 wpm or below no ratio is shown; above it, 52 against 40 gives "1.3×", with one decimal.
  if (everydayWPM > 5)
    return {QString::asprintf("%.1f\u00D7", wpm / everydayWPM),
            QStringLiteral("your tracked all-time average is ") +
                QString::number(whole(everydayWPM)) + QStringLiteral(" wpm")};
  return {QStringLiteral("\u2013"),
          QStringLiteral("keep typing to build an everyday average")};
}

QString characters(int64_t correct, int64_t incorrect, int64_t extra,
                   int64_t missed) {
  return QStringLiteral("%1/%2/%3/%4").arg(correct).arg(incorrect).arg(extra).arg(missed);
}

QString bestCaption(int64_t duration) {
  return QStringLiteral("best \u00B7 %1s").arg(duration);
}

std::vector<KeyHint> keyHints(bool finished) {
  std::vector<KeyHint> hints{{QStringLiteral("tab"), QStringLiteral("restart")}};
  if (finished) hints.push_back({QStringLiteral("\u23CE"), QStringLiteral("next")});
  hints.push_back({QStringLiteral("esc"), QStringLiteral("close")});
  hints.push_back({QStringLiteral("\u2325\u232B"), QStringLiteral("delete word")});
  return hints;
}

}  // namespace testtexts
