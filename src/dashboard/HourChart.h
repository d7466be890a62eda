// HourChart: the Overview's bar chart of key presses by hour of the day, one
// bar per hour 0…23, 140 px high, x marks only at 0, 6, 12, 18 and 23; the
// value axis's counts carry the locale's digit grouping.
// Hovering the plot selects the hour under the pointer (reported through the
// hover handler, which may receive values outside 0…23 at the plot's edges);
// leaving it ends the selection. The page decides what is selected: while an
// hour is selected its bar stays opaque and every other bar is dimmed to 0.35.
#pragma once

#include "dashboard/ChartScale.h"
#include "dashboard/DrawnBars.h"

#include <QChartView>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QBarSet;
class QCategoryAxis;

class HourChart : public QChartView {
 public:
  explicit HourChart(QWidget* parent = nullptr);

  // Changes only the bars whose drawn height differs (by 1/64 pixel or
  // more); nothing when none does.
  void setHours(const std::vector<int64_t>& hours);
  void setSelected(std::optional<int> hour);
  void setHoverHandler(std::function<void(std::optional<int>)> handler);

  const std::array<int64_t, 24>& hours() const { return hours_; }
  // The opacity a bar is drawn with under the current selection.
  double barOpacity(int hour) const;
  // The hour under a point of the view, if the point lies over the plot.
  std::optional<int> hourAt(QPointF viewPos) const;
  // How often the bar values were changed (each call of setHours that changed
  // a drawn bar counts once).
  int valueUpdates() const { return valueUpdates_; }

  static constexpr int kHeight = 140;
  // The hours that carry a grid line, a tick and a label.
  static constexpr std::array<int, 5> kMarkedHours = {0, 6, 12, 18, 23};
  static constexpr double kTickLength = 4;
  static constexpr double kDimmed = 0.35;

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void applyColours();
  void applyScale();
  void showAllBars();
  DrawnBars::Set setBar();

  QBarSet* set_;
  QCategoryAxis* yAxis_;
  std::array<int64_t, 24> hours_{};
  DrawnBars bars_{24};
  AxisScale scale_;
  std::optional<int> selected_;
  std::function<void(std::optional<int>)> onHover_;
  int valueUpdates_ = 0;
};
