/*
 * Paints the switch at the fixed 32 by 18 size: a rounded track, with a round knob on the right
 * while checked and on the left otherwise; both are dimmed while disabled.
 */
#include "dashboard/Toggle.h"

#include "platform/Theme.h"

#include <QPainter>

Toggle::Toggle(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Toggle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by half a pixel so the antialiased edge stays inside the widget; a corner radius of half
  // the height makes the ends round.
  const QRectF track(0.5, 0.5, kWidth - 1, kHeight - 1);
  QColor fill = isChecked() ? theme::accent() : QColor(255, 255, 255, 40);
  if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.4f);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  const double d = kHeight - 4;
  // The knob is 14 px across with a 2 px margin: x is 32 − 2 − 14 = 16 when on and 2 when off.
  const double x = isChecked() ? kWidth - 2 - d : 2;
  p.setBrush(isEnabled() ? QColor(Qt::white) : QColor(200, 200, 200));
  p.drawEllipse(QRectF(x, 2, d, d));
}
