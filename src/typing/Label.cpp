/*
 * Builds the typing views' text labels: both factories give the new label its font and a
 * WindowText colour through style(), and numberLabel makes a NumberLabel, which measures and
 * paints its text with equal_digits so that every digit takes one width.
 */
#include "typing/Label.h"

#include "platform/EqualDigits.h"

#include <QPainter>

#include <cmath>

namespace {

class NumberLabel : public QLabel {
 public:
  using QLabel::QLabel;

  // Width is the equal-digit advance, rounded up, plus the left and right margins; the height
  // stays QLabel's.
  QSize sizeHint() const override {
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(equal_digits::advance(font(), text()))) + m.left() + m.right(),
                 QLabel::sizeHint().height());
  }
  // Same as sizeHint, so a layout never squeezes the figure below its text.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    equal_digits::draw(p, QRectF(contentsRect()), int(alignment()), text());
  }
};

void style(QLabel* l, const QFont& font, const QColor& color) {
  l->setFont(font);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
}

}  // namespace

QLabel* label(const QString& text, const QFont& font, const QColor& color,
              QWidget* parent) {
  auto* l = new QLabel(text, parent);
  style(l, font, color);
  return l;
}

QLabel* numberLabel(const QString& text, const QFont& font, const QColor& color,
                    QWidget* parent) {
  auto* l = new NumberLabel(text, parent);
  style(l, font, color);
  return l;
}
