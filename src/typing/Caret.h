// Caret: the typing position's bar in the accent colour, 2.5 points wide
// when taller than 28 points (the window), else 2 (the panel). While
// `blink` is true its opacity swings between 1 and 0.1, easing in and out
// over 0.55 s each way, from the moment it is built; otherwise it is solid.
#pragma once

#include <QWidget>

#include "typing/Motion.h"

class Caret : public QWidget {
  Q_OBJECT
 public:
  Caret(bool blink, double height, QWidget* parent = nullptr);

  void setBlink(bool blink);
  // Places the bar's top-left corner at `p` in the parent, to a fraction of
  // a point.
  void setPosition(QPointF p);
  bool blink() const { return blink_; }
  // Opacity now: 1 when not blinking, else the blink phase's value.
  double opacity() const;
  double barWidth() const { return height_ > 28 ? 2.5 : 2.0; }
  // The bar as drawn, in the caret's own coordinates.
  QRectF barRect() const { return QRectF(offset_, QSizeF(barWidth(), height_)); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void swing();

  bool blink_;
  double height_;
  QPointF offset_;  // fraction of a point of the position
  AnimatedValue phase_;  // 1 = on, 0.1 = off
};
