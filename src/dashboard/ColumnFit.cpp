/*
 * Measures a number column's texts with equal digits, sets its width between the design width and
 * the row's room, and shrinks the font by whole pixels until the texts fit.
 */
#include "dashboard/ColumnFit.h"

#include <QFontInfo>
#include "platform/EqualDigits.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

double widest(const QFont& font, const QStringList& texts) {
  double w = 0;
  for (const QString& t : texts) w = std::max(w, equal_digits::advance(font, t));
  return w;
}

}  // namespace

FittedColumn fitColumn(const QFont& font, const QStringList& texts, double given, double most) {
  const double need = std::ceil(widest(font, texts));
  // Example: given 40, need 70, most 60 gives width 60 and a smaller font; need 30 gives width 40
  // and the font as passed.
  FittedColumn c{std::max(given, std::min(need, most)), font};
  if (need <= c.width) return c;
  // Whole pixel sizes keep the measured width the drawn width.
  int px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  while (px > 1 && widest(c.font, texts) > c.width) c.font.setPixelSize(--px);
  return c;
}
