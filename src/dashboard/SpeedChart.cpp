#include "dashboard/SpeedChart.h"

#include "dashboard/PlotSlots.h"
#include "platform/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

using theme::withAlpha;

using theme::TextRole;

namespace {

constexpr double kTop = 6;            // room for half a value label
constexpr double kLabelGap = 6;       // from the plot to its labels
constexpr double kLabelSpacing = 12;  // least room between two date labels
constexpr double kPrecision = 1.0 / 64;  // the rasterizer's, in pixels

QFont labelFont() { return theme::font(TextRole::caption); }

// Draws the part of the solid `line` that can reach `area`: from the last
// point at least `reach` left of it to the first one at least `reach` right
// of it, so the pixels inside `area` are those of the whole line. A key
// press then strokes a few segments, not the whole chart's. (The dashed
// line is a 1 px line, drawn whole by Qt's fast path: its pattern runs from
// its first point.)
void drawPart(QPainter& p, const QPolygonF& line, const QRectF& area, const QPen& pen) {
  constexpr double reach = 12;  // beyond a join and the antialiasing
  if (line.size() < 2) return;
  qsizetype first = 0, last = line.size() - 1;
  while (first + 1 < line.size() && line[first + 1].x() <= area.left() - reach) ++first;
  while (last > first && line[last - 1].x() >= area.right() + reach) --last;
  p.setPen(pen);
  p.drawPolyline(line.constData() + first, int(last - first + 1));
}

}  // namespace

SpeedChart::SpeedChart(QWidget* parent)
    : QWidget(parent), labelHeight_(QFontMetricsF(labelFont()).height()) {
  // Paints its own background: a repaint of a few pixels paints no parent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setScale(scale_);
  setMouseTracking(true);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QPen SpeedChart::averagePen() { return QPen(theme::accent(), 2); }

QPen SpeedChart::peakPen() {
  QPen dashed(theme::secondaryText(), 1);
  dashed.setDashPattern({3, 3});
  dashed.setCapStyle(Qt::FlatCap);
  dashed.setJoinStyle(Qt::MiterJoin);
  dashed.setMiterLimit(10);
  return dashed;
}

QPen SpeedChart::rulePen() {
  // The secondary colour at 0.4 of its own opacity.
  return QPen(withAlpha(theme::secondaryText(), theme::kSecondaryOpacity * 0.4), 1);
}

// A symbol of 16 square points: a circle of that area.
double SpeedChart::dotDiameter() { return 2 * std::sqrt(16 / M_PI); }

void SpeedChart::setSeries(const std::vector<ChartPoint>& series, bool byMonth, bool exact) {
  std::vector<double> ids;
  std::vector<bool> plotted;
  std::vector<QPointF> averages, peaks;
  double top = 0;
  for (size_t i = 0; i < series.size(); ++i) {
    ids.push_back(series[i].id);
    plotted.push_back(series[i].plotted());
    if (!plotted.back()) continue;
    averages.emplace_back(double(i), series[i].averageWPM());
    peaks.emplace_back(double(i), series[i].peak);
    top = std::max({top, series[i].averageWPM(), series[i].peak});
  }
  const AxisScale scale = niceAxis(int64_t(std::ceil(top)));
  const bool sameAxes = ids == ids_ && scale == scale_;
  if (ids != ids_) {
    ids_ = std::move(ids);
    dates_.setPoints(ids_, byMonth);
  }
  if (!sameAxes || plotted != plotted_) {
    plotted_ = std::move(plotted);
    averages_ = std::move(averages);
    peaks_ = std::move(peaks);
    setScale(scale);
    relabel();
    return update();
  }
  // The same points on the same axes: repaint around the points whose
  // drawing moves, before and after.
  const double perWpm = plotRect().height() / double(scale_.max);
  const double least = exact ? 0 : kPrecision;
  QRectF dirty;
  for (size_t k = 0; k < averages_.size(); ++k) {
    const bool moved =
        (averages[k] != averages_[k] &&
         std::abs(averages[k].y() - averages_[k].y()) * perWpm >= least) ||
        (peaks[k] != peaks_[k] && std::abs(peaks[k].y() - peaks_[k].y()) * perWpm >= least);
    if (!moved) continue;
    dirty |= around(k);
    averages_[k] = averages[k];
    peaks_[k] = peaks[k];
    dirty |= around(k);
  }
  if (!dirty.isEmpty()) update(dirty.toAlignedRect());
}

void SpeedChart::setScale(const AxisScale& scale) {
  scale_ = scale;
  valueLabels_.clear();
  for (int64_t v = 0; v <= scale_.max; v += scale_.step) valueLabels_ << QString::number(v);
  axisWidth_ = QFontMetricsF(labelFont()).horizontalAdvance(valueLabels_.back()) + kLabelGap;
}

void SpeedChart::relabel() {
  const QRectF plot = plotRect();
  const double pitch = plot.width() / std::max<size_t>(ids_.size(), 1);
  const DateLabels::Geometry g{plot.left() + pitch / 2, pitch, plot.left(), plot.right(),
                               kLabelSpacing};
  const QFontMetricsF fm(labelFont());
  labels_.clear();
  for (int i : dates_.place(g, fm)) {
    const QString& text = dates_.text(i);
    const double w = fm.horizontalAdvance(text);
    const double x =
        DateLabels::labelLeft(slotRect(i).center().x(), w, plot.left(), plot.right());
    labels_.emplace_back(text, QRectF(x, plot.bottom() + kLabelGap, w, fm.height()));
  }
}

void SpeedChart::resizeEvent(QResizeEvent*) { relabel(); }

void SpeedChart::setSelected(std::optional<int> index) {
  if (index == selected_) return;
  const bool wasShown = ruleShown();
  const int oldX = ruleX();
  selected_ = index;
  const QRectF plot = plotRect();
  for (int x : {wasShown ? oldX : -1, ruleX()})
    if (x >= 0) {
      const double cx = slotRect(x).center().x();
      update(QRectF(cx - 2, plot.top() - 1, 4, plot.height() + 2).toAlignedRect());
    }
}

void SpeedChart::setHoverHandler(std::function<void(std::optional<int>)> handler) {
  onHover_ = std::move(handler);
}

bool SpeedChart::ruleShown() const {
  return selected_ && *selected_ >= 0 && *selected_ < int(plotted_.size()) &&
         plotted_[size_t(*selected_)];
}

QRectF SpeedChart::plotRect() const {
  // As much room below the plot as above it for the value labels centred
  // on its edges, then the dates.
  return QRectF(0, kTop, std::max(0.0, width() - axisWidth_),
                std::max(0.0, height() - 2 * kTop - labelHeight_ - kLabelGap));
}

QRectF SpeedChart::slotRect(int i) const { return plotSlot(plotRect(), ids_.size(), i); }

std::optional<int> SpeedChart::positionAt(QPointF pos) const {
  return plotSlotAt(plotRect(), ids_.size(), pos);
}

QPointF SpeedChart::at(const QPointF& value) const {
  const QRectF plot = plotRect();
  const double slot = plot.width() / std::max<size_t>(ids_.size(), 1);
  return QPointF(plot.left() + (value.x() + 0.5) * slot,
                 plot.bottom() - plot.height() * value.y() / double(scale_.max));
}

QRectF SpeedChart::around(size_t k) const {
  const size_t first = k > 0 ? k - 1 : k, last = std::min(k + 1, averages_.size() - 1);
  QRectF r(at(averages_[k]), QSizeF(0, 0));
  for (size_t j = first; j <= last; ++j) {
    for (const QPointF& p : {at(averages_[j]), at(peaks_[j])}) {
      r.setLeft(std::min(r.left(), p.x()));
      r.setRight(std::max(r.right(), p.x()));
      r.setTop(std::min(r.top(), p.y()));
      r.setBottom(std::max(r.bottom(), p.y()));
    }
  }
  const double m = dotDiameter() / 2 + 2;  // the dot, the pens, antialiasing
  return r.adjusted(-m, -m, m, m);
}

void SpeedChart::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), palette().window());
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF plot = plotRect();
  const QFontMetricsF fm(labelFont());
  p.setFont(labelFont());

  // Grid lines and value labels: 0, step, … max. A line is drawn across the
  // repainted part only (its pixels there are the same).
  const double left = std::max(plot.left(), e->rect().left() - 2.0);
  const double right = std::min(plot.right(), e->rect().right() + 2.0);
  for (int i = 0; i < valueLabels_.size(); ++i) {
    const double y = at(QPointF(0, double(i * scale_.step))).y();
    p.setPen(QPen(withAlpha(theme::text(), 0.12), 1));
    if (left < right) p.drawLine(QPointF(left, y), QPointF(right, y));
    // A label is shaped only when it lies where the chart is repainted.
    if (e->rect().right() < plot.right() || y - fm.height() > e->rect().bottom() ||
        y + fm.height() < e->rect().top())
      continue;
    p.setPen(theme::secondaryText());
    p.drawText(QPointF(plot.right() + kLabelGap, y + fm.ascent() / 2 - 1), valueLabels_[i]);
  }
  // The dates' own pen: the loop above leaves the grid's when it skips the
  // top value label (a repaint below it).
  p.setPen(theme::secondaryText());
  for (const auto& [text, box] : labels_)
    if (box.intersects(e->rect())) p.drawText(QPointF(box.left(), box.top() + fm.ascent()), text);

  if (ruleShown()) {
    p.setPen(rulePen());
    const double x = slotRect(*selected_).center().x();
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  }
  const QRectF area(e->rect());
  QPolygonF line;
  for (const QPointF& v : averages_) line << at(v);
  drawPart(p, line, area, averagePen());
  p.setPen(Qt::NoPen);
  p.setBrush(theme::accent());
  const double r = dotDiameter() / 2;
  for (const QPointF& c : line)
    if (area.adjusted(-r, -r, r, r).contains(c)) p.drawEllipse(c, r, r);
  QPolygonF peak;
  for (const QPointF& v : peaks_) peak << at(v);
  p.setBrush(Qt::NoBrush);
  p.setPen(peakPen());
  p.drawPolyline(peak);
}

void SpeedChart::mouseMoveEvent(QMouseEvent* e) {
  if (onHover_) onHover_(positionAt(e->position()));
}

void SpeedChart::leaveEvent(QEvent*) {
  if (onHover_) onHover_(std::nullopt);
}
