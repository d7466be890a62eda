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
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using theme::TextRole;

namespace {

constexpr double kLabelSpacing = 12;  // least room between two date labels
constexpr double kLabelGap = 6;      // from the plot's bottom to the dates

QFont dateFont() { return theme::font(TextRole::caption); }

QColor withAlpha(QColor c, double a) {
  c.setAlphaF(float(a));
  return c;
}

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

QValueAxis* countAxis(const AxisScale& scale) {
  auto* y = new QValueAxis();
  y->setLabelFormat(QStringLiteral("%.0f"));
  y->setTickType(QValueAxis::TicksDynamic);
  y->setTickAnchor(0);
  y->setTickInterval(double(scale.step));
  y->setRange(0, double(scale.max));
  styleAxis(y);
  return y;
}

// Range and interval change in the order that never asks the axis for more
// than a few ticks (each tick is a label and a grid line).
void rescale(QValueAxis* axis, AxisScale& current, int64_t top) {
  const AxisScale scale = niceAxis(top);
  if (scale == current) return;
  if (scale.step > current.step) {
    axis->setTickInterval(double(scale.step));
    axis->setRange(0, double(scale.max));
  } else {
    axis->setRange(0, double(scale.max));
    axis->setTickInterval(double(scale.step));
  }
  current = scale;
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

void relabel(QCategoryAxis* axis, AxisScale& current, int64_t top, bool force = false) {
  const AxisScale scale = niceAxis(top);
  if (scale == current && !force) return;
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  for (int64_t v = 0; v <= scale.max; v += scale.step)
    axis->append(format::grouped(v), double(v));
  axis->setRange(0, double(scale.max));
  current = scale;
}


QCategoryAxis* dateAxis() {
  auto* x = new QCategoryAxis();
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  x->setStartValue(-0.5);
  x->setRange(-0.5, 0.5);
  styleAxis(x);
  x->setGridLineVisible(false);
  return x;
}

std::vector<double> idsOf(const std::vector<ChartPoint>& series) {
  std::vector<double> ids;
  ids.reserve(series.size());
  for (const ChartPoint& p : series) ids.push_back(p.id);
  return ids;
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
  const int i = int(std::floor(c->mapToValue(chartPos).x() + 0.5));
  if (i < 0 || i >= count_) return std::nullopt;
  return i;
}

QPoint PointerChart::pointOf(int i) const {
  QChart* c = chart();
  QPointF pos = c->mapToPosition(QPointF(i, 0));
  pos.setY(c->plotArea().center().y());
  return mapFromScene(c->mapToScene(pos));
}

void PointerChart::mouseMoveEvent(QMouseEvent* e) {
  if (onHover_) onHover_(positionAt(e->position()));
  QChartView::mouseMoveEvent(e);
}

void PointerChart::leaveEvent(QEvent* e) {
  if (onHover_) onHover_(std::nullopt);
  QChartView::leaveEvent(e);
}

// ---- SpeedChart

SpeedChart::SpeedChart(QWidget* parent) : PointerChart(kHeight, parent) {
  // Drawing order: the rule below the lines and points.
  rule_ = new QLineSeries();
  // The secondary colour at 0.4 of its own opacity.
  rule_->setPen(QPen(withAlpha(theme::secondaryText(), theme::kSecondaryOpacity * 0.4), 1));
  average_ = new QLineSeries();
  average_->setName(QStringLiteral("Average"));
  average_->setPen(QPen(theme::accent(), 2));
  dots_ = new QScatterSeries();
  dots_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  // A symbol of 16 square points: a circle of that area.
  dots_->setMarkerSize(2 * std::sqrt(16 / M_PI));
  dots_->setColor(theme::accent());
  dots_->setBorderColor(Qt::transparent);
  peak_ = new QLineSeries();
  peak_->setName(QStringLiteral("Peak"));
  QPen dashed(theme::secondaryText(), 1);
  dashed.setDashPattern({3, 3});
  dashed.setCapStyle(Qt::FlatCap);
  dashed.setJoinStyle(Qt::MiterJoin);
  dashed.setMiterLimit(10);
  peak_->setPen(dashed);
  xAxis_ = dateAxis();
  // The chart writes the dates itself (drawForeground): the axis would cut a
  // date to the width of its category, and the first category is half a
  // point wide. The room below the plot is kept for them.
  xAxis_->setLabelsVisible(false);
  chart()->setMargins(QMargins(0, 0, 0, int(std::ceil(QFontMetricsF(dateFont()).height() + kLabelGap))));
  yAxis_ = countAxis(scale_);
  chart()->addAxis(xAxis_, Qt::AlignBottom);
  chart()->addAxis(yAxis_, Qt::AlignRight);
  for (QXYSeries* s : std::initializer_list<QXYSeries*>{rule_, average_, dots_, peak_}) {
    chart()->addSeries(s);
    s->attachAxis(xAxis_);
    s->attachAxis(yAxis_);
  }
  rule_->setVisible(false);
  connect(chart(), &QChart::plotAreaChanged, this, [this] { labelDates(); });
}

void SpeedChart::setSeries(const std::vector<ChartPoint>& series, bool byMonth) {
  std::vector<double> ids = idsOf(series);
  if (ids != ids_) {
    ids_ = std::move(ids);
    count_ = int(series.size());
    dates_.setPoints(ids_, byMonth);
    labelled_.clear();
    xAxis_->setRange(-0.5, std::max(count_, 1) - 0.5);
    labelDates();
  }
  std::vector<QPointF> averages, peaks;
  std::vector<bool> plotted;
  double top = 0;
  for (size_t i = 0; i < series.size(); ++i) {
    plotted.push_back(series[i].plotted());
    if (!plotted.back()) continue;
    averages.emplace_back(double(i), series[i].averageWPM());
    peaks.emplace_back(double(i), series[i].peak);
    top = std::max({top, series[i].averageWPM(), series[i].peak});
  }
  plotted_ = std::move(plotted);
  movePoints(averages_, averages, {average_, dots_});
  movePoints(peaks_, peaks, {peak_});
  rescale(yAxis_, scale_, int64_t(std::ceil(top)));
  placeRule();
}

// Chooses the points' dates that fit along the plot without overlapping,
// each centred under its point and kept within the plot's width.
void SpeedChart::labelDates() {
  const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
  const double pitch = plot.width() / std::max(count_, 1);
  const DateLabels::Geometry g{plot.left() + pitch / 2, pitch, plot.left(), plot.right(),
                               kLabelSpacing};
  std::vector<int> picked = dates_.place(g, QFontMetricsF(dateFont()));
  if (picked == labelled_) return;
  labelled_ = std::move(picked);
  viewport()->update();
}

std::vector<std::pair<QString, QRectF>> SpeedChart::dateLabels() const {
  const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
  const double pitch = plot.width() / std::max(count_, 1);
  const QFontMetricsF fm(dateFont());
  std::vector<std::pair<QString, QRectF>> out;
  for (int i : labelled_) {
    const QString& text = dates_.text(i);
    const double w = fm.horizontalAdvance(text);
    const double x = DateLabels::labelLeft(plot.left() + (i + 0.5) * pitch, w, plot.left(),
                                           plot.right());
    out.emplace_back(text, QRectF(x, plot.bottom() + kLabelGap, w, fm.height()));
  }
  return out;
}

void SpeedChart::drawForeground(QPainter* painter, const QRectF& rect) {
  PointerChart::drawForeground(painter, rect);
  const QFontMetricsF fm(dateFont());
  painter->save();
  painter->setFont(dateFont());
  painter->setPen(theme::secondaryText());
  for (const auto& [text, box] : dateLabels())
    painter->drawText(QPointF(box.left(), box.top() + fm.ascent()), text);
  painter->restore();
}

// Moves only the points that changed when the same positions are plotted
// (a key press changes the last point), else replaces the lists.
void SpeedChart::movePoints(std::vector<QPointF>& shown, const std::vector<QPointF>& points,
                        std::initializer_list<QXYSeries*> series) {
  if (points == shown) return;
  if (points.size() == shown.size()) {
    for (size_t i = 0; i < points.size(); ++i)
      if (points[i] != shown[i])
        for (QXYSeries* s : series) s->replace(int(i), points[i]);
  } else {
    const QList<QPointF> list(points.begin(), points.end());
    for (QXYSeries* s : series) s->replace(list);
  }
  shown = points;
}

void SpeedChart::setSelected(std::optional<int> index) {
  if (index == selected_) return;
  selected_ = index;
  placeRule();
}

bool SpeedChart::ruleShown() const { return rule_->isVisible(); }
double SpeedChart::ruleX() const { return rule_->count() ? rule_->at(0).x() : -1; }

void SpeedChart::placeRule() {
  const bool shown = selected_ && *selected_ >= 0 && *selected_ < int(plotted_.size()) &&
                     plotted_[size_t(*selected_)];
  if (shown) {
    const QList<QPointF> line = {QPointF(*selected_, 0), QPointF(*selected_, double(scale_.max))};
    if (rule_->points() != line) rule_->replace(line);
  }
  if (rule_->isVisible() != shown) rule_->setVisible(shown);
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
    resetCachedContent();
    bars_.showAll({counts_.begin(), counts_.end()}, setBar());
  });
}

void WeekdayChart::setCounts(const std::array<int64_t, 7>& counts) {
  if (counts == counts_) return;
  const int64_t top = *std::max_element(counts.begin(), counts.end());
  const AxisScale scale = niceAxis(top);
  const double pixelsPerCount =
      scale.max > 0 ? chart()->plotArea().height() / double(scale.max) : 0;
  const bool rescaled = !(scale == scale_);
  bars_.update({counts.begin(), counts.end()}, pixelsPerCount, rescaled, setBar());
  counts_ = counts;
  relabel(yAxis_, scale_, top);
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

double WeekdayChart::barValue(int i) const { return set_->at(i); }

double WeekdayChart::barOpacity(int i) const {
  return !selected_ || *selected_ == i ? 1.0 : kDimmedOpacity;
}

void WeekdayChart::applyColours() {
  set_->deselectAllBars();
  set_->setColor(withAlpha(theme::accent(), selected_ ? kDimmedOpacity : 1.0));
  set_->setSelectedColor(theme::accent());
  if (selected_) set_->selectBar(*selected_);
}
