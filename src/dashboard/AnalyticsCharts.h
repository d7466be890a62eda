// AnalyticsCharts: the Qt Charts of the Analytics page (the words per day or
// month are painted by WordsChart).
//
// Each chart is drawn over positions 0 … n−1 (one per point, in order), so a
// bar spans its whole day or month; the x axis labels as many of the points'
// dates as fit without overlapping (DateLabels.h). Hovering the plot reports the position under the pointer (nothing
// outside the plot or past the last point); leaving the chart reports
// nothing. The page decides what is selected and tells the chart. Setting the
// same data again changes nothing, and new values of the same points only
// replace what differs, so a key press does not rebuild a chart.
//
//   SpeedChart   average speed (line with points) and peak (dashed line) of
//                the plotted points only, 180 px; a vertical rule at the
//                selected point when it is plotted.
//   WeekdayChart words by weekday Mon … Sun, 150 px, with the same emphasis;
//                the value axis's counts carry the locale's digit grouping.
#pragma once

#include "dashboard/AnalyticsText.h"
#include "dashboard/ChartScale.h"
#include "dashboard/DateLabels.h"
#include "dashboard/DrawnBars.h"

#include <QChartView>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QBarSet;
class QCategoryAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QXYSeries;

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

class SpeedChart : public PointerChart {
 public:
  explicit SpeedChart(QWidget* parent = nullptr);
  void setSeries(const std::vector<ChartPoint>& series, bool byMonth);
  void setSelected(std::optional<int> index);

  // The plotted points: (position, average) and (position, peak).
  const std::vector<QPointF>& averages() const { return averages_; }
  const std::vector<QPointF>& peaks() const { return peaks_; }
  bool ruleShown() const;
  double ruleX() const;
  QLineSeries* ruleSeries() const { return rule_; }
  QLineSeries* peakSeries() const { return peak_; }
  QScatterSeries* dots() const { return dots_; }
  // The dates written under the plot: each one's text and box (in the
  // view's coordinates, which are the scene's: the view shows its scene
  // unscaled from the origin).
  std::vector<std::pair<QString, QRectF>> dateLabels() const;

  static constexpr int kHeight = 180;

 protected:
  void drawForeground(QPainter* painter, const QRectF& rect) override;

 private:
  void placeRule();
  void labelDates();
  static void movePoints(std::vector<QPointF>& shown, const std::vector<QPointF>& points,
                         std::initializer_list<QXYSeries*> series);
  QLineSeries* rule_;
  QLineSeries* average_;
  QScatterSeries* dots_;
  QLineSeries* peak_;
  QCategoryAxis* xAxis_;
  QValueAxis* yAxis_;
  AxisScale scale_;
  std::vector<double> ids_;
  DateLabels dates_;
  std::vector<int> labelled_;  // the points whose date is written
  std::vector<bool> plotted_;
  std::vector<QPointF> averages_, peaks_;
  std::optional<int> selected_;
};

class WeekdayChart : public PointerChart {
 public:
  explicit WeekdayChart(QWidget* parent = nullptr);
  void setCounts(const std::array<int64_t, 7>& counts);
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
