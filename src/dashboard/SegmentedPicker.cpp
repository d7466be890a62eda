/*
 * Draws a row of joined segments sized to their text and turns clicks into choices. Each segment
 * is its label's width, rounded up, plus padding on both sides. segmentRect, sizeHint, hit testing
 * and painting all sum those widths from the left, so they agree on where every segment lies. The
 * current index is -1 or a valid label index.
 */
#include "dashboard/SegmentedPicker.h"

#include "platform/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kPadding = 10;  // on each side of a label
constexpr double kHeight = 24;
constexpr double kInset = 2;     // between the track and the chosen segment

}  // namespace

SegmentedPicker::SegmentedPicker(QWidget* parent) : QWidget(parent) {
  setFont(theme::font(theme::TextRole::callout));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void SegmentedPicker::setSegments(const QStringList& labels) {
  if (labels == labels_) return;
  labels_ = labels;
  // A chosen index past the new list's end falls back to none. A smaller index is kept, even when
  // its label changed.
  if (current_ >= labels_.size()) current_ = -1;
  updateGeometry();
  adjustSize();
  update();
}

void SegmentedPicker::setCurrentIndex(int index) {
  // Any index out of range, including values below -1, means none.
  if (index < -1 || index >= labels_.size()) index = -1;
  if (index == current_) return;
  current_ = index;
  update();
}

void SegmentedPicker::setChoiceHandler(std::function<void(int)> handler) {
  onChoice_ = std::move(handler);
}

double SegmentedPicker::segmentWidth(int index) const {
  return std::ceil(QFontMetricsF(font()).horizontalAdvance(labels_[index])) +
         2 * kPadding;
}

QRectF SegmentedPicker::segmentRect(int index) const {
  double x = 0;
  // Sums the widths of all earlier segments, so each call takes time linear in the index.
  for (int i = 0; i < index; ++i) x += segmentWidth(i);
  return QRectF(x, 0, segmentWidth(index), kHeight);
}

QSize SegmentedPicker::sizeHint() const {
  double w = 0;
  for (int i = 0; i < labels_.size(); ++i) w += segmentWidth(i);
  return QSize(int(std::ceil(w)), int(kHeight));
}

void SegmentedPicker::mousePressEvent(QMouseEvent* e) {
  for (int i = 0; i < labels_.size(); ++i) {
    if (!segmentRect(i).contains(e->position())) continue;
    // The index is set before the handler runs, so the handler reads the new choice.
    setCurrentIndex(i);
    if (onChoice_) onChoice_(i);
    return;
  }
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(0.5, 0.5, width() - 1, kHeight - 1);
  QPainterPath trackPath;
  trackPath.addRoundedRect(track, 6, 6);
  p.fillPath(trackPath, QColor(0xFF, 0xFF, 0xFF, 0x14));
  p.setFont(font());
  for (int i = 0; i < labels_.size(); ++i) {
    const QRectF r = segmentRect(i);
    if (i == current_) {
      QPainterPath chosen;
      chosen.addRoundedRect(r.adjusted(kInset, kInset, -kInset, -kInset), 5, 5);
      p.fillPath(chosen, QColor(0x63, 0x63, 0x66));
    } else if (i > 0 && i - 1 != current_) {
      p.setPen(QColor(0xFF, 0xFF, 0xFF, 0x20));
      p.drawLine(QPointF(r.left(), 6), QPointF(r.left(), kHeight - 6));
    }
    p.setPen(theme::text());
    p.drawText(r, Qt::AlignCenter, labels_[i]);
  }
}
