// SpeedChart: the Analytics page's typing speed over the period's points,
// 180 px high. Only plotted points (active over 5 s, average above 0) are
// drawn: the average as a line (accent, 2 px) with a dot of 16 square px at
// each point, the peak as a dashed line (secondary, 1 px, 3 on 3 off, flat
// caps, miter joins); each line joins consecutive plotted points. A value
// axis on the right from 0 to a round maximum (plain digits), as many of the
// points' dates below as fit without overlapping (DateLabels.h), and a
// vertical rule (secondary colour at 0.4 of its opacity) at the selected
// point when it is plotted. Hovering the plot reports the position under the
// pointer (nothing outside the plot); leaving the chart reports nothing.
//
// Painted by hand, opaque over the window's background, so that a key press
// repaints only the few pixels around the point it moved. On a long history
// a key press moves a monthly point by a tiny fraction of a pixel: such a
// point keeps its drawn value (the chart then looks as with the new one)
// until it moves by the rasterizer's precision, 1/64 pixel, or the axis or
// the plotted points change; setSeries(…, exact) draws every value as it is.
#pragma once

#include "dashboard/AnalyticsText.h"
#include "dashboard/ChartScale.h"
#include "dashboard/DateLabels.h"

#include <QPen>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class SpeedChart : public QWidget {
 public:
  explicit SpeedChart(QWidget* parent = nullptr);

  void setSeries(const std::vector<ChartPoint>& series, bool byMonth, bool exact = false);
  void setSelected(std::optional<int> index);
  void setHoverHandler(std::function<void(std::optional<int>)> handler);

  // The plotted points as drawn: (position, average) and (position, peak).
  const std::vector<QPointF>& averages() const { return averages_; }
  const std::vector<QPointF>& peaks() const { return peaks_; }
  bool ruleShown() const;
  int ruleX() const { return ruleShown() ? *selected_ : -1; }
  static QPen averagePen();
  static QPen peakPen();
  static QPen rulePen();
  static double dotDiameter();

  QRectF plotRect() const;
  // The slot of position i (its point is centred in it, full plot height).
  QRectF slotRect(int i) const;
  std::optional<int> positionAt(QPointF pos) const;
  // The dates written under the plot: each one's text and box.
  const std::vector<std::pair<QString, QRectF>>& dateLabels() const { return labels_; }

  static constexpr int kHeight = 180;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void setScale(const AxisScale& scale);
  void relabel();
  QPointF at(const QPointF& value) const;  // (position, wpm) to pixels
  // The pixels that drawing plotted point k (and its lines to its plotted
  // neighbours) covers.
  QRectF around(size_t k) const;

  std::vector<double> ids_;
  std::vector<bool> plotted_;
  std::vector<QPointF> averages_, peaks_;  // drawn values, plotted points only
  AxisScale scale_;
  QStringList valueLabels_;
  double axisWidth_ = 0;     // the value labels' and their gap
  double labelHeight_;       // of the labels' font
  DateLabels dates_;
  std::vector<std::pair<QString, QRectF>> labels_;  // measured once per layout
  std::optional<int> selected_;
  std::function<void(std::optional<int>)> onHover_;
};
