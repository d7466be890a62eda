// AnalyticsCharts: the Qt Charts of the Analytics page (the words per day or
// month and the typing speed are painted by WordsChart and SpeedChart).
//
// WeekdayChart: words by weekday Mon … Sun, 150 px, one bar per weekday over
// positions 0 … 6; while a weekday is selected its bar is opaque and every
// other bar is drawn at 0.35. The value axis's counts carry the locale's digit
// grouping. Hovering the plot reports the position under the pointer
// (nothing outside the plot); leaving the chart reports nothing. The page
// decides what is selected and tells the chart. Setting the same counts again
// changes nothing, and new counts only replace the bars that differ.
#pragma once

#include "dashboard/AnalyticsText.h"
#include "dashboard/ChartScale.h"
#include "dashboard/DrawnBars.h"

#include <QChartView>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QBarSet;
class QCategoryAxis;

// Reports the position (0 … n−1) under the pointer, or nothing.
class PointerChart : public QChartView {
 public:
  explicit PointerChart(int height, QWidget* parent = nullptr);
  void setHoverHandler(std::function<void(std::optional<int>)> handler);
  // The position under a point of the view, if it lies over the plot and a
  // point.
  std::optional<int> positionAt(QPointF viewPos) const;
  // The view coordinates of the middle of position i, halfway up the plot.
  QPoint pointOf(int i) const;

 protected:
  int count_ = 0;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  std::function<void(std::optional<int>)> onHover_;
};

class WeekdayChart : public PointerChart {
 public:
  explicit WeekdayChart(QWidget* parent = nullptr);
  // A bar whose change is below what can be drawn keeps its drawn value
  // (DrawnBars) unless `exact`.
  void setCounts(const std::array<int64_t, 7>& counts, bool exact = false);
  void setSelected(std::optional<int> index);
  double barValue(int i) const;
  double barOpacity(int i) const;

  static constexpr int kHeight = 150;

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;

 private:
  void applyColours();
  QBarSet* set_;
  QCategoryAxis* yAxis_;
  AxisScale scale_;
  std::array<int64_t, 7> counts_{};
  DrawnBars bars_{7};  // the values drawn (see DrawnBars)
  DrawnBars::Set setBar();
  std::optional<int> selected_;
};
