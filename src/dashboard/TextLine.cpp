/*
 * Draws one line of text that shrinks, then elides, when it is wider than the widget. Changes of
 * text, font or the equal-digits mode re-measure the text's natural width into advance_. sizeHint
 * reports that width, and paintEvent compares it with the widget's width through fitScale. Colour,
 * alignment and minimum-scale changes only repaint, since they leave the measured size alone.
 */
#include "dashboard/TextLine.h"

#include "platform/EqualDigits.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Example: textWidth 200, available 150 and minScale 0.8 give 150/200 = 0.75, which is raised to
// 0.8; the text then needs 160 px, so paintEvent still elides it.
double fitScale(double textWidth, double available, double minScale) {
  // A zero or negative width returns 1 before the division, so there is never a division by zero.
  if (textWidth <= available || textWidth <= 0) return 1.0;
  return std::max(minScale, available / textWidth);
}

TextLine::TextLine(const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), color_(color) {
  setFont(font);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TextLine::setText(const QString& text) {
  if (text == text_) return;
  // Taken before text_ changes, because sizeHint reads the advance that measure() is about to
  // overwrite.
  const QSize before = sizeHint();
  text_ = text;
  measure();
  // A figure that keeps its width (most key presses) leaves the layout alone.
  if (sizeHint() != before) updateGeometry();
  update();
}

// Every caller of measure() must run it before sizeHint or drawnScale is read, since both use
// advance_.
void TextLine::measure() {
  advance_ = equalDigits_ ? equal_digits::advance(font(), text_)
                          : QFontMetricsF(font()).horizontalAdvance(text_);
}

void TextLine::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::FontChange) return;
  // The advance depends on the font, so a font change must re-measure, and the layout is asked for
  // the new size unconditionally.
  measure();
  updateGeometry();
}

void TextLine::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void TextLine::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment & Qt::AlignHorizontal_Mask;
  update();
}

void TextLine::setMinScale(double minScale) {
  minScale_ = minScale;
  update();
}

void TextLine::setEqualDigits(bool on) {
  equalDigits_ = on;
  measure();
  updateGeometry();
  update();
}

double TextLine::drawnScale() const { return fitScale(advance_, width(), minScale_); }

QSize TextLine::sizeHint() const {
  // The height comes from the font alone, so an empty text keeps the line's height and the layout
  // does not jump when the text is cleared.
  return QSize(int(std::ceil(advance_)), int(std::ceil(QFontMetricsF(font()).height())));
}

QSize TextLine::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void TextLine::setOpaque(bool on) {
  setAttribute(Qt::WA_OpaquePaintEvent, on);
  update();
}

void TextLine::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // The background is filled before the empty-text return, so an opaque line still clears the old
  // text when it is set to empty.
  if (testAttribute(Qt::WA_OpaquePaintEvent)) p.fillRect(e->rect(), palette().window());
  if (text_.isEmpty()) return;
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(color_);
  const double s = drawnScale();
  // A shrunk text is drawn in a frame scaled about the top-left corner that
  // covers the whole widget, so it stays centred vertically.
  const double w = width() / s, h = height() / s;
  // With width 150 and scale 0.8, the frame is 187.5 units wide; after scaling, it still spans the
  // widget's 150 px.
  p.scale(s, s);
  const QRectF frame(0, 0, w, h);
  const int align = int(alignment_ | Qt::AlignVCenter);
  if (equalDigits_)
    return equal_digits::draw(p, frame, align, equal_digits::elided(font(), text_, w));
  // The elision width w is in the scaled frame, so text is cut only beyond what the shrunk drawing
  // can hold.
  p.drawText(frame, align, QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, w));
}
