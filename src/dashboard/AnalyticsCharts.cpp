/*
 * Builds the weekday bar chart on Qt Charts. PointerChart strips the chart of background, legend,
 * margins and animation, and turns pointer moves into positions for a hover handler. WeekdayChart
 * adds seven bars, a category x axis and a y axis whose categories carry grouped labels. setCounts
 * hands counts to DrawnBars before the axis is relabelled, and drawBackground paints the grid from
 * scale_, so the cached background is reset whenever the scale or the plot area changes.
 */
#include "dashboard/AnalyticsCharts.h"

#include "dashboard/Format.h"
#include "platform/Theme.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

using theme::withAlpha;

using theme::TextRole;

namespace {

// Caption-sized secondary labels, no axis line, and a faint 1 px grid at 12 % of the text colour.
void styleAxis(QAbstractAxis* axis) {
  axis->setLabelsFont(theme::font(TextRole::caption));
  axis->setLabelsColor(theme::secondaryText());
  axis->setLinePen(Qt::NoPen);
  axis->setGridLinePen(QPen(withAlpha(theme::text(), 0.12), 1));
  axis->setShadesVisible(false);
}

QChart* plainChart() {
  auto* chart = new QChart();
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  chart->legend()->hide();
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  chart->setAnimationOptions(QChart::NoAnimation);
  return chart;
}

// A value axis for word counts: its ticks are labelled with the locale's
// digit grouping (2,000), which QValueAxis's printf format cannot do, so each
// tick ends a category labelled on its value; the first, empty category ends
// at 0 so that 0 is labelled too.
QCategoryAxis* groupedCountAxis() {
  auto* y = new QCategoryAxis();
  y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  y->setStartValue(0);
  styleAxis(y);
  // It would rule 0 and the top twice (as a category's start and end); the
  // chart draws the lines at the ticks itself.
  y->setGridLineVisible(false);
  return y;
}

// Rebuilds every label only when niceAxis(top) differs from `current` or `force` is set. It makes
// one category per tick from 0 up to scale.max in steps of scale.step, so a max of 2000 with a
// step of 500 gets ticks 0, 500, 1000, 1500 and 2000, each with its grouped text.
void relabel(QCategoryAxis* axis, AxisScale& current, int64_t top, bool force = false) {
  const AxisScale scale = niceAxis(top);
  if (scale == current && !force) return;
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  for (int64_t v = 0; v <= scale.max; v += scale.step)
    axis->append(format::grouped(v), double(v));
  axis->setRange(0, double(scale.max));
  current = scale;
}

}  // namespace

// ---- PointerChart

PointerChart::PointerChart(int height, QWidget* parent) : QChartView(parent) {
  setChart(plainChart());
  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
  setStyleSheet(QStringLiteral("background: transparent"));
  setMouseTracking(true);
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PointerChart::setHoverHandler(std::function<void(std::optional<int>)> handler) {
  onHover_ = std::move(handler);
}

std::optional<int> PointerChart::positionAt(QPointF viewPos) const {
  QChart* c = chart();
  const QPointF chartPos = c->mapFromScene(mapToScene(viewPos.toPoint()));
  if (!c->plotArea().contains(chartPos)) return std::nullopt;
  // Adding 0.5 before flooring picks the nearest position: x = 2.4 gives 2, x = 2.6 gives 3, and x
  // = −0.6 gives −1, which the range check rejects.
  const int i = int(std::floor(c->mapToValue(chartPos).x() + 0.5));
  if (i < 0 || i >= count_) return std::nullopt;
  return i;
}

QPoint PointerChart::pointOf(int i) const {
  QChart* c = chart();
  QPointF pos = c->mapToPosition(QPointF(i, 0));
  // The x of position i, but the plot's vertical middle instead of the y of value 0.
  pos.setY(c->plotArea().center().y());
  return mapFromScene(c->mapToScene(pos));
}

void PointerChart::mouseMoveEvent(QMouseEvent* e) {
  // Reported on every move, whether or not the position changed.
  if (onHover_) onHover_(positionAt(e->position()));
  QChartView::mouseMoveEvent(e);
}

void PointerChart::leaveEvent(QEvent* e) {
  if (onHover_) onHover_(std::nullopt);
  QChartView::leaveEvent(e);
}

// ---- WeekdayChart

WeekdayChart::WeekdayChart(QWidget* parent) : PointerChart(kHeight, parent) {
  count_ = 7;
  set_ = new QBarSet(QStringLiteral("Words"));
  set_->setBorderColor(Qt::transparent);
  for (int i = 0; i < 7; ++i) set_->append(0);
  auto* series = new QBarSeries();
  series->setBarWidth(0.8);
  series->append(set_);
  chart()->addSeries(series);
  auto* x = new QBarCategoryAxis();
  x->append(QStringList(kWeekdayLabels.begin(), kWeekdayLabels.end()));
  styleAxis(x);
  x->setGridLineVisible(false);
  chart()->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  yAxis_ = groupedCountAxis();
  // Forced because the new axis has no categories yet, even if scale_ already matches niceAxis(0).
  relabel(yAxis_, scale_, 0, /*force=*/true);
  // Room above the plot for the top label, centred on the top line.
  chart()->setMargins(QMargins(
      0, int(std::ceil(QFontMetricsF(theme::font(TextRole::caption)).height() / 2)), 0, 0));
  chart()->addAxis(yAxis_, Qt::AlignRight);
  series->attachAxis(yAxis_);
  applyColours();
  // The grid is kept as pixels, drawn again when the scale or the plot
  // changes; a key press then repaints one bar, if any.
  setCacheMode(QGraphicsView::CacheBackground);
  connect(chart(), &QChart::plotAreaChanged, this, [this] {
    // The cached grid was drawn for the old plot rectangle, and every count is handed to bars_
    // again for the new plot.
    resetCachedContent();
    bars_.showAll({counts_.begin(), counts_.end()}, setBar());
  });
}

void WeekdayChart::setCounts(const std::array<int64_t, 7>& counts, bool exact) {
  if (counts == counts_ && !exact) return;
  const int64_t top = *std::max_element(counts.begin(), counts.end());
  const AxisScale scale = niceAxis(top);
  // Pixels per count of the new scale, 0 while the top is 0: a 120 px plot over a max of 2000
  // gives 0.06.
  const double pixelsPerCount =
      scale.max > 0 ? chart()->plotArea().height() / double(scale.max) : 0;
  // Compared before relabel, which overwrites scale_.
  const bool rescaled = !(scale == scale_);
  bars_.update({counts.begin(), counts.end()}, pixelsPerCount, rescaled || exact, setBar());
  counts_ = counts;
  relabel(yAxis_, scale_, top);
  // drawBackground rules its lines from scale_, so the cache goes stale only once the scale has
  // moved.
  if (rescaled) resetCachedContent();
}

DrawnBars::Set WeekdayChart::setBar() {
  return [this](int i, int64_t v) { set_->replace(i, double(v)); };
}

void WeekdayChart::drawBackground(QPainter* painter, const QRectF& rect) {
  PointerChart::drawBackground(painter, rect);
  QChart* c = chart();
  const QRectF plot = c->mapRectToScene(c->plotArea());
  painter->save();
  painter->setPen(QPen(withAlpha(theme::text(), 0.12), 1));
  // One line per tick, mapped from value v to scene y and spanning the plot's width; the axis's
  // own grid is off.
  for (int64_t v = 0; v <= scale_.max; v += scale_.step) {
    const double y = c->mapToScene(c->mapToPosition(QPointF(0, double(v)))).y();
    painter->drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  painter->restore();
}

void WeekdayChart::setSelected(std::optional<int> index) {
  if (index == selected_) return;
  selected_ = index;
  applyColours();
}

// The value held in the bar set, which is what is drawn and may differ from counts_.
double WeekdayChart::barValue(int i) const { return set_->at(i); }

double WeekdayChart::barOpacity(int i) const {
  return !selected_ || *selected_ == i ? 1.0 : kDimmedOpacity;
}

void WeekdayChart::applyColours() {
  // The whole set is dimmed while any bar is selected, and only the selected bar takes the full
  // accent as its selected colour. Deselecting first clears the bar chosen before.
  set_->deselectAllBars();
  set_->setColor(withAlpha(theme::accent(), selected_ ? kDimmedOpacity : 1.0));
  set_->setSelectedColor(theme::accent());
  if (selected_) set_->selectBar(*selected_);
}
