/*
 * Draws a speed history as a line through evenly spaced points, over a value grid with its labels
 * at the right. ProgressGeometry derives the plot, the axis and the coordinate mapping from the
 * widget's size and the speeds. It is rebuilt on every paint and mouse move, so it always matches
 * the current size. The setters repaint only when their value changes. Hovering reports the
 * nearest point's index to the handler, and the owner's selection enlarges that point and draws a
 * rule through it.
 */
#include "dashboard/ProgressChart.h"

#include "platform/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Scales the colour's existing alpha instead of replacing it.
QColor withAlpha(QColor c, double a) {
  c.setAlphaF(float(c.alphaF() * a));
  return c;
}

// Non-finite speeds are skipped and the maximum starts at 0, so an empty or all-invalid list gives
// 0.
int64_t top(const std::vector<double>& speeds) {
  double m = 0;
  for (double v : speeds)
    if (std::isfinite(v)) m = std::max(m, v);
  // Stored speeds far beyond any typist's are drawn off the top.
  return int64_t(std::ceil(std::min(m, 1e6)));
}

}  // namespace

ProgressGeometry::ProgressGeometry(QSizeF size, const std::vector<double>& speeds)
    : axis(niceAxis(top(speeds))), count(speeds.size()) {
  // The plot is inset on every side, plus room for the labels on the right; each side is clamped
  // to 0 when the widget is too small.
  plot = QRectF(kInset, kInset, std::max(0.0, size.width() - 2 * kInset - kLabelRoom),
                std::max(0.0, size.height() - 2 * kInset));
}

double ProgressGeometry::x(size_t index) const {
  // A single point sits at the left edge, which also avoids dividing by count − 1 = 0.
  if (count <= 1) return plot.left();
  return plot.left() + plot.width() * double(index) / double(count - 1);
}

double ProgressGeometry::y(double wpm) const {
  // Example: a plot 100 high with an axis max of 100 puts 50 wpm 50 units above the bottom.
  return plot.bottom() - plot.height() * wpm / double(axis.max);
}

std::optional<int> ProgressGeometry::indexAt(QPointF pos, double widgetHeight) const {
  if (count == 0 || pos.y() < 0 || pos.y() >= widgetHeight) return std::nullopt;
  // The hover area is the drawing without the axis labels.
  if (pos.x() < 0 || pos.x() > plot.right() + kInset) return std::nullopt;
  if (count == 1) return 0;
  const double step = plot.width() / double(count - 1);
  // Rounds to the nearest point. Example: width 300 and 4 points give a step of 100; 149 past the
  // left edge picks index 1, and 151 picks index 2.
  const double i = std::floor((pos.x() - plot.left()) / step + 0.5);
  // Positions in the hover area beyond either end of the plot go to the first or the last point.
  return int(std::clamp(i, 0.0, double(count - 1)));
}

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
}

void ProgressChart::setSpeeds(std::vector<double> speeds) {
  if (speeds == speeds_) return;
  speeds_ = std::move(speeds);
  update();
}

void ProgressChart::setSelected(std::optional<int> index) {
  if (index == selected_) return;
  selected_ = index;
  update();
}

void ProgressChart::setHoverHandler(std::function<void(std::optional<int>)> handler) {
  onHover_ = std::move(handler);
}

ProgressGeometry ProgressChart::chartGeometry() const {
  return ProgressGeometry(QSizeF(size()), speeds_);
}

double ProgressChart::pointDiameter(size_t index) const {
  // A negative or absent selection enlarges no point. The two constants are areas, so the diameter
  // is their square root.
  const bool big = selected_ && *selected_ >= 0 && size_t(*selected_) == index;
  return std::sqrt(big ? kSelectedSymbolArea : kSymbolArea);
}

void ProgressChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ProgressGeometry g = chartGeometry();

  // Grid lines and value labels.
  p.setFont(theme::font(theme::TextRole::caption));
  const QFontMetricsF metrics(p.font());
  for (int64_t v = 0; v <= g.axis.max; v += g.axis.step) {
    const double y = g.y(double(v));
    p.setPen(QPen(withAlpha(theme::text(), 0.12), 1));
    p.drawLine(QPointF(0, y), QPointF(g.plot.right() + ProgressGeometry::kInset, y));
    p.setPen(theme::secondaryText());
    // Labels start 4 units into the label room, with the baseline set so the text is roughly
    // centred on its grid line.
    p.drawText(QPointF(width() - ProgressGeometry::kLabelRoom + 4,
                       y + metrics.ascent() / 2 - 1),
               QString::number(v));
  }

  // The rule under the data.
  if (selected_ && *selected_ >= 0 && size_t(*selected_) < speeds_.size()) {
    // The rule is drawn only for a selection that indexes an existing speed, and it spans the
    // widget's full height.
    const double x = g.x(size_t(*selected_));
    p.setPen(QPen(withAlpha(theme::secondaryText(), 0.4), 1));
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
  }

  // With no speeds, the grid and labels are still drawn, but no line or points are.
  if (speeds_.empty()) return;
  QPainterPath line;
  for (size_t i = 0; i < speeds_.size(); ++i) {
    const QPointF pt(g.x(i), g.y(speeds_[i]));
    if (i == 0)
      line.moveTo(pt);
    else
      line.lineTo(pt);
  }
  p.setPen(QPen(theme::accent(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
  p.setPen(Qt::NoPen);
  p.setBrush(theme::accent());
  // The points are drawn after the line, so each filled dot covers the line's joins.
  for (size_t i = 0; i < speeds_.size(); ++i) {
    const double r = pointDiameter(i) / 2;
    p.drawEllipse(QPointF(g.x(i), g.y(speeds_[i])), r, r);
  }
}

void ProgressChart::mouseMoveEvent(QMouseEvent* e) {
  if (onHover_) onHover_(chartGeometry().indexAt(e->position(), height()));
  // Passes the event on to the base class after reporting the hover.
  QWidget::mouseMoveEvent(e);
}

void ProgressChart::leaveEvent(QEvent* e) {
  if (onHover_) onHover_(std::nullopt);
  QWidget::leaveEvent(e);
}
