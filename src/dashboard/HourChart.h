// HourChart: the Overview's bar chart of key presses by hour of the day, one
// bar per hour 0…23, 140 px high, x marks only at 0, 6, 12, 18 and 23; the
// value axis's counts carry the locale's digit grouping.
// Hovering the plot selects the hour under the pointer (reported through the
// hover handler, which may receive values outside 0…23 at the plot's edges);
// leaving it ends the selection. The page decides what is selected: while an
// hour is selected its bar stays opaque and every other bar is dimmed to 0.35.
//
// Painted by hand, opaque over the window's background, so that a key press,
// which changes one bar, repaints that bar's column only (no axis, label or
// parent).
#pragma once

#include "dashboard/ChartScale.h"
#include "dashboard/DrawnBars.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class HourChart : public QWidget {
 public:
  explicit HourChart(QWidget* parent = nullptr);

  // Changes only the bars whose drawn height differs (by 1/64 pixel or
  // more), repainting their columns; nothing when none does. A new value
  // axis repaints the whole chart.
  void setHours(const std::vector<int64_t>& hours);
  void setSelected(std::optional<int> hour);
  void setHoverHandler(std::function<void(std::optional<int>)> handler);

  const std::array<int64_t, 24>& hours() const { return hours_; }
  // The opacity a bar is drawn with under the current selection.
  double barOpacity(int hour) const;
  // The hour under a point of the chart, if the point lies over the plot.
  std::optional<int> hourAt(QPointF pos) const;
  // How often the bar values were changed (each call of setHours that changed
  // a drawn bar counts once).
  int valueUpdates() const { return valueUpdates_; }

  // The plot, the bars' area: hour h's slot is the h-th of 24 equal slots.
  QRectF plotRect() const;
  // The middle of hour h's slot.
  double hourX(double hour) const;
  // The value axis's labels, bottom to top: 0, step, … max.
  const QStringList& valueLabels() const { return valueLabels_; }
  // Where each value label and each hour label is drawn.
  std::vector<QRectF> labelRects() const;

  static constexpr int kHeight = 140;
  // The hours that carry a grid line, a tick and a label.
  static constexpr std::array<int, 5> kMarkedHours = {0, 6, 12, 18, 23};
  static constexpr double kTickLength = 4;
  static constexpr double kDimmed = 0.35;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void setScale(const AxisScale& scale);
  double valueY(int64_t v) const;
  QRectF valueLabelRect(int i) const;
  QRectF hourLabelRect(int i) const;
  // Hour h's column over the plot, grid and antialiasing included.
  QRect column(int hour) const;

  std::array<int64_t, 24> hours_{};
  std::array<int64_t, 24> drawn_{};  // the values the bars are drawn with
  DrawnBars bars_{24};
  AxisScale scale_;
  QStringList valueLabels_;  // grouped, made once per scale
  std::vector<double> valueLabelWidths_;  // measured once per scale
  double axisWidth_ = 0;     // the value labels, their gap and padding
  double labelHeight_ = 0, labelAscent_ = 0;  // of the labels' font
  std::array<double, kMarkedHours.size()> hourLabelWidths_{};
  std::optional<int> selected_;
  std::function<void(std::optional<int>)> onHover_;
  int valueUpdates_ = 0;
};
