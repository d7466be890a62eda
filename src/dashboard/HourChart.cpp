#include "dashboard/HourChart.h"

#include "dashboard/Format.h"
#include "platform/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using theme::withAlpha;

using theme::TextRole;

namespace {

constexpr double kBarWidth = 0.8;    // of a slot
constexpr double kLabelGap = 4;      // between the plot and the value labels
constexpr double kRightPadding = 3;  // after the value labels
constexpr double kBottomPadding = 3;  // under the hour labels

QFont labelFont() { return theme::font(TextRole::caption); }

QPen gridPen() { return QPen(withAlpha(theme::text(), 0.12), 1); }

// A 1-pixel line's coordinate moved to the middle of the pixel that starts
// nearest to it, so that the line is one sharp pixel wide.
double sharp(double v) { return std::floor(v + 0.5) + 0.5; }

}  // namespace

HourChart::HourChart(QWidget* parent) : QWidget(parent) {
  const QFontMetricsF fm(labelFont());
  labelHeight_ = fm.height();
  labelAscent_ = fm.ascent();
  for (size_t i = 0; i < kMarkedHours.size(); ++i)
    hourLabelWidths_[i] = fm.horizontalAdvance(QString::number(kMarkedHours[i]));
  // Paints its own background: a repaint of one bar paints no parent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setScale(scale_);
  setMouseTracking(true);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HourChart::setHours(const std::vector<int64_t>& hours) {
  int64_t top = 0;
  for (int h = 0; h < 24; ++h) {
    hours_[size_t(h)] = h < int(hours.size()) ? hours[size_t(h)] : 0;
    top = std::max(top, hours_[size_t(h)]);
  }
  const AxisScale scale = niceAxis(top);
  const bool rescaled = scale != scale_;
  const double pixelsPerCount = scale.max > 0 ? plotRect().height() / double(scale.max) : 0;
  const bool changed = bars_.update({hours_.begin(), hours_.end()}, pixelsPerCount, rescaled,
                                    [this, rescaled](int h, int64_t v) {
                                      drawn_[size_t(h)] = v;
                                      if (!rescaled) update(column(h));
                                    });
  if (changed) ++valueUpdates_;
  if (!rescaled) return;
  setScale(scale);  // the labels' width moves the plot
  update();
}

void HourChart::setScale(const AxisScale& scale) {
  scale_ = scale;
  valueLabels_.clear();
  valueLabelWidths_.clear();
  const QFontMetricsF fm(labelFont());
  for (int64_t v = 0; v <= scale_.max; v += scale_.step) {
    valueLabels_ << format::grouped(v);
    valueLabelWidths_.push_back(fm.horizontalAdvance(valueLabels_.back()));
  }
  axisWidth_ = kLabelGap + valueLabelWidths_.back() + kRightPadding;
}

void HourChart::setSelected(std::optional<int> hour) {
  if (hour == selected_) return;
  selected_ = hour;
  update(plotRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

void HourChart::setHoverHandler(std::function<void(std::optional<int>)> handler) {
  onHover_ = std::move(handler);
}

double HourChart::barOpacity(int hour) const {
  if (!selected_) return 1.0;
  return hour == *selected_ ? 1.0 : kDimmed;
}

QRectF HourChart::plotRect() const {
  // Half a label's height above, so that the top value label stands whole
  // on the top line; the ticks and the hour labels below.
  const double top = std::ceil(labelHeight_ / 2);
  return QRectF(0, top, std::max(0.0, width() - axisWidth_),
                std::max(0.0, height() - top - kTickLength - labelHeight_ - kBottomPadding));
}

double HourChart::hourX(double hour) const {
  const QRectF plot = plotRect();
  return plot.left() + (hour + 0.5) * plot.width() / 24;
}

double HourChart::valueY(int64_t v) const {
  const QRectF plot = plotRect();
  return plot.bottom() - plot.height() * double(v) / double(scale_.max);
}

std::optional<int> HourChart::hourAt(QPointF pos) const {
  const QRectF plot = plotRect();
  if (!plot.contains(pos) || plot.width() <= 0) return std::nullopt;
  return int(std::floor((pos.x() - plot.left()) * 24 / plot.width()));
}

QRectF HourChart::valueLabelRect(int i) const {
  const double y = valueY(i * scale_.step);
  return QRectF(plotRect().right() + kLabelGap, y - labelHeight_ / 2, valueLabelWidths_[size_t(i)],
                labelHeight_);
}

QRectF HourChart::hourLabelRect(int i) const {
  const double w = hourLabelWidths_[size_t(i)];
  return QRectF(hourX(kMarkedHours[size_t(i)]) - w / 2, plotRect().bottom() + kTickLength, w,
                labelHeight_);
}

std::vector<QRectF> HourChart::labelRects() const {
  std::vector<QRectF> out;
  for (int i = 0; i < valueLabels_.size(); ++i) out.push_back(valueLabelRect(i));
  for (int i = 0; i < int(kMarkedHours.size()); ++i) out.push_back(hourLabelRect(i));
  return out;
}

QRect HourChart::column(int hour) const {
  const QRectF plot = plotRect();
  const double slot = plot.width() / 24;
  return QRectF(plot.left() + hour * slot, plot.top(), slot, plot.height())
      .toAlignedRect()
      .adjusted(-1, -1, 1, 1);
}

void HourChart::resizeEvent(QResizeEvent*) {
  // A change too small to show at the old size may show now.
  if (bars_.showAll({hours_.begin(), hours_.end()},
                    [this](int h, int64_t v) { drawn_[size_t(h)] = v; }))
    ++valueUpdates_;
}

void HourChart::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), palette().window());
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF plot = plotRect();

  // The grid under the bars: a line, and a tick below the plot, at each
  // marked hour; a line at each value step. Neither plot edge is ruled.
  p.setPen(gridPen());
  for (int h : kMarkedHours) {
    const double x = sharp(hourX(h));
    p.drawLine(QPointF(x, sharp(plot.top())), QPointF(x, sharp(plot.bottom()) + kTickLength));
  }
  for (int i = 0; i < valueLabels_.size(); ++i) {
    const double y = sharp(valueY(i * scale_.step));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }

  const double width = plot.width() / 24 * kBarWidth;
  for (int h = 0; h < 24; ++h) {
    if (!e->rect().intersects(column(h))) continue;  // most repaints are one bar's
    const double height = plot.height() * double(drawn_[size_t(h)]) / double(scale_.max);
    p.fillRect(QRectF(hourX(h) - width / 2, plot.bottom() - height, width, height),
               withAlpha(theme::accent(), barOpacity(h)));
  }

  // Labels are shaped only where the chart is repainted.
  p.setFont(labelFont());
  p.setPen(theme::secondaryText());
  for (int i = 0; i < valueLabels_.size(); ++i) {
    const QRectF r = valueLabelRect(i);
    if (e->rect().intersects(r.toAlignedRect()))
      p.drawText(QPointF(r.left(), r.top() + labelAscent_), valueLabels_[i]);
  }
  for (int i = 0; i < int(kMarkedHours.size()); ++i) {
    const QRectF r = hourLabelRect(i);
    if (e->rect().intersects(r.toAlignedRect()))
      p.drawText(QPointF(r.left(), r.top() + labelAscent_), QString::number(kMarkedHours[size_t(i)]));
  }
}

void HourChart::mouseMoveEvent(QMouseEvent* e) {
  if (onHover_) onHover_(hourAt(e->position()));
}

void HourChart::leaveEvent(QEvent*) {
  if (onHover_) onHover_(std::nullopt);
}
