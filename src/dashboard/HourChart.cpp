#include "dashboard/HourChart.h"

#include "dashboard/ChartScale.h"
#include "dashboard/Format.h"
#include "platform/Theme.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using theme::withAlpha;

using theme::TextRole;

namespace {

QPen gridPen() { return QPen(withAlpha(theme::text(), 0.12), 1); }

void styleAxis(QAbstractAxis* axis) {
  axis->setLabelsFont(theme::font(TextRole::caption));
  axis->setLabelsColor(theme::secondaryText());
  axis->setLinePen(Qt::NoPen);
  axis->setGridLinePen(gridPen());
  axis->setShadesVisible(false);
}

}  // namespace

HourChart::HourChart(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart();
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  chart->legend()->hide();
  // Room above the plot for the top value label, centred on the top line.
  const int labelHalf =
      int(std::ceil(QFontMetricsF(theme::font(TextRole::caption)).height() / 2));
  chart->setMargins(QMargins(0, labelHalf, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  chart->setAnimationOptions(QChart::NoAnimation);

  set_ = new QBarSet(QStringLiteral("Keys"));
  set_->setBorderColor(Qt::transparent);
  for (int h = 0; h < 24; ++h) set_->append(0);
  auto* series = new QBarSeries();
  series->setBarWidth(0.8);
  series->append(set_);
  chart->addSeries(series);

  auto* x = new QCategoryAxis();
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  x->setStartValue(-0.5);
  for (int h : kMarkedHours) x->append(QString::number(h), h);
  x->setRange(-0.5, 23.5);
  styleAxis(x);
  // A category axis also rules both plot edges; drawBackground draws the
  // hours' own grid lines and ticks instead.
  x->setGridLineVisible(false);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);

  // The value axis names its ticks itself, so the counts read like every
  // other count of the dashboard (1,000); drawBackground rules them.
  yAxis_ = new QCategoryAxis();
  yAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  styleAxis(yAxis_);
  yAxis_->setGridLineVisible(false);
  applyScale();
  chart->addAxis(yAxis_, Qt::AlignRight);
  series->attachAxis(yAxis_);

  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  // The grid drawn by drawBackground is kept as pixels: a bar changing on a
  // key press then repaints the bar over them instead of ruling the grid
  // again. It is drawn again when the scale or the plot area changes.
  setCacheMode(QGraphicsView::CacheBackground);
  connect(chart, &QChart::plotAreaChanged, this, [this] {
    resetCachedContent();
    showAllBars();  // a change too small to show at the old size may show now
  });
  setFrameShape(QFrame::NoFrame);
  setStyleSheet(QStringLiteral("background: transparent"));
  setMouseTracking(true);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  applyColours();
}

void HourChart::setHours(const std::vector<int64_t>& hours) {
  int64_t top = 0;
  for (int h = 0; h < 24; ++h) {
    hours_[size_t(h)] = h < int(hours.size()) ? hours[size_t(h)] : 0;
    top = std::max(top, hours_[size_t(h)]);
  }
  const AxisScale scale = niceAxis(top);
  const double pixelsPerCount =
      scale.max > 0 ? chart()->plotArea().height() / double(scale.max) : 0;
  const bool rescaled = scale != scale_;
  if (bars_.update({hours_.begin(), hours_.end()}, pixelsPerCount, rescaled, setBar()))
    ++valueUpdates_;
  if (!rescaled) return;
  scale_ = scale;
  applyScale();
}

DrawnBars::Set HourChart::setBar() {
  return [this](int h, int64_t v) { set_->replace(h, double(v)); };
}

void HourChart::showAllBars() {
  if (bars_.showAll({hours_.begin(), hours_.end()}, setBar())) ++valueUpdates_;
}

void HourChart::applyScale() {
  for (const QString& label : yAxis_->categoriesLabels()) yAxis_->remove(label);
  // Each tick ends a category and is labelled on its value; the first, empty
  // category ends at 0 so that 0 is labelled too.
  yAxis_->setStartValue(0);
  for (int64_t v = 0; v <= scale_.max; v += scale_.step)
    yAxis_->append(format::grouped(v), double(v));
  yAxis_->setRange(0, double(scale_.max));
  resetCachedContent();
}

void HourChart::setSelected(std::optional<int> hour) {
  if (hour == selected_) return;
  selected_ = hour;
  applyColours();
}

void HourChart::setHoverHandler(std::function<void(std::optional<int>)> handler) {
  onHover_ = std::move(handler);
}

double HourChart::barOpacity(int hour) const {
  if (!selected_) return 1.0;
  return hour == *selected_ ? 1.0 : kDimmed;
}

void HourChart::applyColours() {
  set_->deselectAllBars();
  set_->setColor(withAlpha(theme::accent(), selected_ ? kDimmed : 1.0));
  set_->setSelectedColor(theme::accent());
  if (selected_ && *selected_ >= 0 && *selected_ < 24) set_->selectBar(*selected_);
}

std::optional<int> HourChart::hourAt(QPointF viewPos) const {
  QChart* c = chart();
  const QPointF scenePos = mapToScene(viewPos.toPoint());
  const QPointF chartPos = c->mapFromScene(scenePos);
  if (!c->plotArea().contains(chartPos)) return std::nullopt;
  const QPointF value = c->mapToValue(chartPos);
  return int(std::floor(value.x() + 0.5));
}

void HourChart::drawBackground(QPainter* painter, const QRectF& rect) {
  QChartView::drawBackground(painter, rect);
  QChart* c = chart();
  const QRectF plot = c->mapRectToScene(c->plotArea());
  painter->save();
  painter->setPen(gridPen());
  for (int h : kMarkedHours) {
    const double x = c->mapToScene(c->mapToPosition(QPointF(h, 0))).x();
    painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + kTickLength));
  }
  for (int64_t v = 0; v <= scale_.max; v += scale_.step) {
    const double y = c->mapToScene(c->mapToPosition(QPointF(0, double(v)))).y();
    painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  painter->restore();
}

void HourChart::mouseMoveEvent(QMouseEvent* e) {
  if (onHover_) onHover_(hourAt(e->position()));
  QChartView::mouseMoveEvent(e);
}

void HourChart::leaveEvent(QEvent* e) {
  if (onHover_) onHover_(std::nullopt);
  QChartView::leaveEvent(e);
}
