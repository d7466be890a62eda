/*
 * Draws each page's sidebar symbol as rounded 1.3-unit strokes on a 16 × 16 grid. The painter's
 * scale stretches that grid to the requested size, on a transparent pixmap with twice the pixels,
 * which is then wrapped in an icon.
 */
#include "dashboard/PageIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// Each symbol is drawn on a 16 × 16 grid.
void drawKeyboard(QPainter& p) {
  // The keyboard's body.
  p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
  // Two rows of four dots stand for the keys.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col)
      p.drawPoint(QPointF(4 + col * 2.7, 6 + row * 2.3));
  // The space bar.
  p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
}

void drawBars(QPainter& p) {
  p.drawRoundedRect(QRectF(2, 8, 3, 6), 0.8, 0.8);
  p.drawRoundedRect(QRectF(6.5, 3, 3, 11), 0.8, 0.8);
  p.drawRoundedRect(QRectF(11, 6, 3, 8), 0.8, 0.8);
}

void drawSpeedometer(QPainter& p) {
  const QRectF dial(1.5, 2.5, 13, 13);
  // QPainter angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting
  // at −30° and sweeping 240° leaves a 120° gap at the bottom of the dial.
  p.drawArc(dial, -30 * 16, 240 * 16);
  p.drawLine(QPointF(8, 9), QPointF(11.2, 5.5));
  p.drawEllipse(QPointF(8, 9), 0.8, 0.8);
}

void drawGear(QPainter& p) {
  const QPointF c(8, 8);
  QPainterPath gear;
  constexpr int kTeeth = 8;
  // 32 points around the centre. In each group of four, two points lie at radius 6.5 and two at
  // radius 5.0, so the outline makes 8 flat-topped teeth.
  for (int i = 0; i < kTeeth * 4; ++i) {
    const double a = (i / double(kTeeth * 4)) * 2 * M_PI;
    const double r = (i % 4 < 2) ? 6.5 : 5.0;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0) gear.moveTo(pt); else gear.lineTo(pt);
  }
  gear.closeSubpath();
  p.drawPath(gear);
  p.drawEllipse(c, 2.2, 2.2);
}

}  // namespace

QIcon pageIcon(Page page, const QColor& color, int size) {
  // The ratio is fixed at 2 whatever the screen: size 16 gives a 32 × 32 pixel image.
  const qreal dpr = 2;
  QPixmap pixmap(int(size * dpr), int(size * dpr));
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 16.0, size / 16.0);
  p.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (page) {
    case Page::overview: drawKeyboard(p); break;
    case Page::analytics: drawBars(p); break;
    case Page::speed: drawSpeedometer(p); break;
    case Page::settings: drawGear(p); break;
  }
  // Ends painting before the pixmap is handed to the icon.
  p.end();
  return QIcon(pixmap);
}
