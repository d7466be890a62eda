#include "platform/EqualDigits.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace equal_digits {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

double digitCell(const QFontMetricsF& fm) {
  double w = 0;
  for (char16_t c = u'0'; c <= u'9'; ++c) w = std::max(w, fm.horizontalAdvance(QChar(c)));
  return w;
}

// Calls run(start, length, digit) for the maximal runs of non-digits and for
// each digit alone, in order.
template <typename Run>
void forEachRun(const QString& text, Run run) {
  qsizetype i = 0;
  while (i < text.size()) {
    if (isDigit(text[i])) {
      run(i, 1, true);
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < text.size() && !isDigit(text[j])) ++j;
    run(i, j - i, false);
    i = j;
  }
}

}  // namespace

bool native(const QFont& font) {
  const QFontMetricsF fm(font);
  const double zero = fm.horizontalAdvance(QChar(u'0'));
  for (char16_t c = u'1'; c <= u'9'; ++c)
    if (fm.horizontalAdvance(QChar(c)) != zero) return false;
  return true;
}

double advance(const QFont& font, const QString& text) {
  const QFontMetricsF fm(font);
  if (native(font)) return fm.horizontalAdvance(text);
  const double cell = digitCell(fm);
  double w = 0;
  forEachRun(text, [&](qsizetype start, qsizetype length, bool digit) {
    w += digit ? cell : fm.horizontalAdvance(text.mid(start, length));
  });
  return w;
}

QString elided(const QFont& font, const QString& text, double width) {
  if (native(font)) return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
  if (advance(font, text) <= width) return text;
  // The longest prefix that fits with the ellipsis after it.
  const QString dots(QChar(0x2026));
  qsizetype lo = 0, hi = text.size();
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (advance(font, text.left(mid) + dots) <= width) lo = mid;
    else hi = mid - 1;
  }
  return lo == 0 && advance(font, dots) > width ? QString() : text.left(lo) + dots;
}

void draw(QPainter& painter, const QPointF& origin, const QString& text) {
  const QFont& font = painter.font();
  if (native(font)) return painter.drawText(origin, text);
  const QFontMetricsF fm(font);
  const double cell = digitCell(fm);
  double x = origin.x();
  forEachRun(text, [&](qsizetype start, qsizetype length, bool digit) {
    const QString part = text.mid(start, length);
    const double w = fm.horizontalAdvance(part);
    painter.drawText(QPointF(digit ? x + (cell - w) / 2 : x, origin.y()), part);
    x += digit ? cell : w;
  });
}

void draw(QPainter& painter, const QRectF& rect, int alignment, const QString& text) {
  const QFont& font = painter.font();
  if (native(font)) return painter.drawText(rect, alignment, text);
  const QFontMetricsF fm(font);
  const double w = advance(font, text);
  double x = rect.left();
  if (alignment & Qt::AlignRight) x = rect.right() - w;
  else if (alignment & Qt::AlignHCenter) x = rect.left() + (rect.width() - w) / 2;
  double top = rect.top();
  if (alignment & Qt::AlignBottom) top = rect.bottom() - fm.height();
  else if (alignment & Qt::AlignVCenter) top = rect.top() + (rect.height() - fm.height()) / 2;
  draw(painter, QPointF(x, top + fm.ascent()), text);
}

}  // namespace equal_digits
