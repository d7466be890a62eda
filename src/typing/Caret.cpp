#include "typing/Caret.h"

#include "platform/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

Caret::Caret(bool blink, double height, QWidget* parent)
    : QWidget(parent), blink_(blink), height_(height), phase_(1.0) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(static_cast<int>(std::ceil(barWidth())) + 2,
         static_cast<int>(std::ceil(height_)) + 2);
  connect(&phase_, &AnimatedValue::changed, this, [this] {
    if (blink_) update();
  });
  // The swing repeats forever, reversing each time.
  connect(&phase_, &AnimatedValue::finished, this, &Caret::swing);
  swing();
}

void Caret::swing() {
  phase_.animateTo(phase_.value() > 0.5 ? 0.1 : 1.0, motion::easeInOut(0.55));
}

void Caret::setBlink(bool blink) {
  if (blink_ == blink) return;
  blink_ = blink;
  update();
}

void Caret::setPosition(QPointF p) {
  const QPoint whole(static_cast<int>(std::floor(p.x())),
                     static_cast<int>(std::floor(p.y())));
  offset_ = p - QPointF(whole);
  move(whole);
  update();
}

double Caret::opacity() const { return blink_ ? phase_.value() : 1.0; }

void Caret::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  QPainterPath path;
  path.addRoundedRect(barRect(), 1.5, 1.5);
  p.fillPath(path, theme::accent());
}
