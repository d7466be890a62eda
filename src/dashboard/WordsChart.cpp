/*
 * Draws the bar chart and decides how much to repaint. setSeries compares the new ids with ids_
 * and picks one of three paths: a full rebuild for new points, a new scale with relabelling, or
 * repaints of single bars. setScale fills valueLabels_ and axisWidth_, which plotRect subtracts.
 * Because relabel reads plotRect, setScale must come first. paintEvent skips grid labels and bars
 * outside the damaged rectangle, and hover positions go to the handler.
 */
#include "dashboard/WordsChart.h"

#include "dashboard/Format.h"
#include "dashboard/PlotSlots.h"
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

constexpr double kBarWidth = 0.8;  // of a slot
constexpr double kTop = 6;         // room for the top value label
constexpr double kLabelGap = 6;
constexpr double kLabelSpacing = 12;  // least room between two date labels

QFont labelFont() { return theme::font(TextRole::caption); }

}  // namespace

WordsChart::WordsChart(QWidget* parent)
    : QWidget(parent), labelHeight_(QFontMetricsF(labelFont()).height()) {
  // Paints its own background: a repaint of one bar paints no parent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Gives valueLabels_ and axisWidth_ values before any series arrives, so plotRect and paintEvent
  // have an axis to use.
  setScale(scale_);
  setMouseTracking(true);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WordsChart::setSeries(const std::vector<ChartPoint>& series, bool byMonth, bool exact) {
  std::vector<double> ids;
  std::vector<int64_t> values;
  int64_t top = 0;
  for (const ChartPoint& p : series) {
    ids.push_back(p.id);
    values.push_back(p.wordCount);
    top = std::max(top, p.wordCount);
  }
  // The scale is worked out before the branches, since every path that changes the values compares
  // or applies it.
  const AxisScale scale = niceAxis(top);
  if (ids != ids_) {
    ++rebuilds_;
    ids_ = std::move(ids);
    dates_.setPoints(ids_, byMonth);
    values_ = std::move(values);
    setScale(scale);
    relabel();
    // update() returns void, so this returns from setSeries after scheduling a full repaint.
    return update();
  }
  if (values == values_) return;
  // A new maximum moves every bar and may change the axis width, so the whole chart is repainted,
  // not single bars.
  if (!(scale == scale_)) {
    values_ = std::move(values);
    setScale(scale);
    relabel();  // the value axis's width moves the slots
    return update();
  }
  // A bar keeps its drawn value while its top moves by less than the
  // rasterizer's precision, 1/64 pixel (DrawnBars.h).
  const double perCount = plotRect().height() / double(scale_.max);
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == values_[i]) continue;
    // With a plot 200 px high and max 100000, one count is 0.002 px, so a change of 7 moves the
    // top 0.014 px and is skipped. values_ keeps the old value, so later changes are measured
    // against what was drawn.
    if (!exact && std::abs(double(values[i] - values_[i])) * perCount < 1.0 / 64) continue;
    values_[i] = values[i];
    // Widened by a pixel so the antialiased bar edges are repainted too.
    update(slotRect(int(i)).toAlignedRect().adjusted(-1, -1, 1, 1));
  }
}

void WordsChart::setScale(const AxisScale& scale) {
  scale_ = scale;
  valueLabels_.clear();
  // Labels run from 0 to max inclusive: max 1000 with step 250 gives five labels.
  for (int64_t v = 0; v <= scale_.max; v += scale_.step) valueLabels_ << format::grouped(v);
  // The axis width is measured from the last label, the largest value.
  axisWidth_ = QFontMetricsF(labelFont()).horizontalAdvance(valueLabels_.back()) + kLabelGap;
}

void WordsChart::relabel() {
  labels_.assign(ids_.size(), QString());
  const QRectF plot = plotRect();
  // The max with 1 keeps an empty series from dividing by zero.
  const double slot = plot.width() / std::max<size_t>(ids_.size(), 1);
  const DateLabels::Geometry g{plot.left() + slot / 2, slot, 0, double(width()), kLabelSpacing};
  for (int i : dates_.place(g, QFontMetricsF(labelFont()))) labels_[size_t(i)] = dates_.text(i);
}

// A new width changes the slot width, so which dates fit must be chosen again.
void WordsChart::resizeEvent(QResizeEvent*) { relabel(); }

QRectF WordsChart::labelRect(int i, const QFontMetricsF& fm) const {
  const double tw = fm.horizontalAdvance(labels_[size_t(i)]);
  const double x = DateLabels::labelLeft(slotRect(i).center().x(), tw, 0, width());
  // The box sits kLabelGap below the plot and is the label's measured width and the font's height.
  return QRectF(x, plotRect().bottom() + kLabelGap, tw, fm.height());
}

std::vector<std::pair<QString, QRectF>> WordsChart::dateLabels() const {
  const QFontMetricsF fm(labelFont());
  std::vector<std::pair<QString, QRectF>> out;
  for (int i = 0; i < int(labels_.size()); ++i)
    if (!labels_[size_t(i)].isEmpty()) out.emplace_back(labels_[size_t(i)], labelRect(i, fm));
  return out;
}

void WordsChart::setSelected(std::optional<int> index) {
  if (index == selected_) return;
  selected_ = index;
  // Selection changes the opacity of every bar, so the whole plot is repainted but not the date
  // labels below it.
  update(plotRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

void WordsChart::setHoverHandler(std::function<void(std::optional<int>)> handler) {
  onHover_ = std::move(handler);
}

double WordsChart::barOpacity(int i) const {
  // With nothing selected, every bar is opaque.
  return !selected_ || *selected_ == i ? 1.0 : kDimmedOpacity;
}

QRectF WordsChart::plotRect() const {
  // The plot leaves kTop above, the date labels and their gap below, and the value axis on the
  // right; both sizes are clamped at 0.
  return QRectF(0, kTop, std::max(0.0, width() - axisWidth_),
                std::max(0.0, height() - kTop - labelHeight_ - kLabelGap));
}

QRectF WordsChart::slotRect(int i) const { return plotSlot(plotRect(), values_.size(), i); }

std::optional<int> WordsChart::positionAt(QPointF pos) const {
  return plotSlotAt(plotRect(), values_.size(), pos);
}

void WordsChart::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), palette().window());
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF plot = plotRect();
  const QFontMetricsF fm(labelFont());
  p.setFont(labelFont());

  // Grid lines and value labels: 0, step, … max.
  for (int i = 0; i < valueLabels_.size(); ++i) {
    const int64_t v = i * scale_.step;
    // Example: plot bottom 220, height 200, v 250 and max 1000 give y = 220 − 50 = 170.
    const double y = plot.bottom() - plot.height() * double(v) / double(scale_.max);
    p.setPen(QPen(withAlpha(theme::text(), 0.12), 1));
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    // A label is shaped only when it lies where the chart is repainted.
    if (e->rect().right() < plot.right() || y - fm.height() > e->rect().bottom() ||
        y + fm.height() < e->rect().top())
      continue;
    p.setPen(theme::secondaryText());
    p.drawText(QPointF(plot.right() + kLabelGap, y + fm.ascent() / 2 - 1), valueLabels_[i]);
  }

  for (int i = 0; i < barCount(); ++i) {
    const QRectF slot = slotRect(i);
    // A labelled bar is processed even outside the damaged area, because its label can be wider
    // than its slot and reach into that area.
    if (!e->rect().intersects(slot.toAlignedRect().adjusted(-1, -1, 1, 1)) &&
        labels_[size_t(i)].isEmpty())
      continue;
    const double h = plot.height() * double(values_[size_t(i)]) / double(scale_.max);
    const double w = slot.width() * kBarWidth;
    p.fillRect(QRectF(slot.center().x() - w / 2, plot.bottom() - h, w, h),
               withAlpha(theme::accent(), barOpacity(i)));
    if (labels_[size_t(i)].isEmpty()) continue;
    const QRectF label = labelRect(i, fm);
    p.setPen(theme::secondaryText());
    // drawText takes a baseline, so the ascent is added to the box's top.
    p.drawText(QPointF(label.left(), label.top() + fm.ascent()), labels_[size_t(i)]);
  }
}

void WordsChart::mouseMoveEvent(QMouseEvent* e) {
  // Without a handler, moves and leaves report nothing.
  if (onHover_) onHover_(positionAt(e->position()));
}

void WordsChart::leaveEvent(QEvent*) {
  if (onHover_) onHover_(std::nullopt);
}
