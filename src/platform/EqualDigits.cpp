#include "platform/EqualDigits.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <deque>

namespace equal_digits {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// What is measured of one font. A measure is a pure function of the font
// and the text, but each one shapes the text again, and the dashboard asks
// for the same few fonts and texts on every refresh (every key press), so
// measures are remembered: per font whether its digits are native and the
// digit cell, and the widths of the texts measured whole.
struct Measures {
  QFont font;
  bool native = true;
  double cell = 0;
  QHash<QString, double> widths;
};

// Bounds on what is remembered: the fonts in use are a few dozen at most;
// counts change with every key, so a font's widths start over when full.
constexpr size_t kFonts = 64;
constexpr qsizetype kWidths = 2048;

Measures& measuresOf(const QFont& font) {
  thread_local std::deque<Measures> known;
  for (Measures& m : known)
    if (m.font == font) return m;
  if (known.size() == kFonts) known.pop_front();
  Measures m;
  m.font = font;
  const QFontMetricsF fm(font);
  const double zero = fm.horizontalAdvance(QChar(u'0'));
  for (char16_t c = u'0'; c <= u'9'; ++c) {
    const double w = fm.horizontalAdvance(QChar(c));
    m.native = m.native && w == zero;
    m.cell = std::max(m.cell, w);
  }
  known.push_back(std::move(m));
  return known.back();
}

// The width of `text` measured whole, as QFontMetricsF gives it.
double width(Measures& m, const QString& text) {
  if (auto it = m.widths.constFind(text); it != m.widths.cend()) return *it;
  if (m.widths.size() >= kWidths) m.widths.clear();
  const double w = QFontMetricsF(m.font).horizontalAdvance(text);
  m.widths.insert(text, w);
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

bool native(const QFont& font) { return measuresOf(font).native; }

double advance(const QFont& font, const QString& text) {
  Measures& m = measuresOf(font);
  if (m.native) return width(m, text);
  double w = 0;
  forEachRun(text, [&](qsizetype start, qsizetype length, bool digit) {
    w += digit ? m.cell : width(m, text.mid(start, length));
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
  Measures& m = measuresOf(font);
  if (m.native) return painter.drawText(origin, text);
  double x = origin.x();
  forEachRun(text, [&](qsizetype start, qsizetype length, bool digit) {
    const QString part = text.mid(start, length);
    const double w = width(m, part);
    painter.drawText(QPointF(digit ? x + (m.cell - w) / 2 : x, origin.y()), part);
    x += digit ? m.cell : w;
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
