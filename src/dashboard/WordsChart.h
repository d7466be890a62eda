// WordsChart: the Analytics page's bars of words per day or per month,
// 250 px high, one bar per point over its whole slot (bars 0.8 of it), a
// value axis on the right from 0 to a round maximum and as many of the points'
// dates below as fit without overlapping (DateLabels.h). While a point is selected its bar is opaque and every other
// bar is drawn at 0.35. Hovering the plot reports the position under the
// pointer (nothing outside the plot); leaving the chart reports nothing.
//
// Painted by hand rather than with Qt Charts, opaque over the window's
// background, so that a key press, which changes one bar, repaints that
// bar's column only and no parent, however many points the period has (a
// five-year history has sixty months).
#pragma once

#include "dashboard/AnalyticsText.h"
#include "dashboard/ChartScale.h"
#include "dashboard/DateLabels.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class WordsChart : public QWidget {
 public:
  explicit WordsChart(QWidget* parent = nullptr);

  // New points rebuild the chart; new values of the same points repaint only
  // the bars that changed (all of them when the value axis changes). A bar
  // whose top would move by less than 1/64 pixel keeps its drawn value
  // (DrawnBars.h) unless `exact`.
  void setSeries(const std::vector<ChartPoint>& series, bool byMonth, bool exact = false);
  void setSelected(std::optional<int> index);
  void setHoverHandler(std::function<void(std::optional<int>)> handler);

  int barCount() const { return int(values_.size()); }
  double barValue(int i) const { return double(values_[size_t(i)]); }
  double barOpacity(int i) const;
  // How often the chart was rebuilt for other points.
  int rebuilds() const { return rebuilds_; }

  // The value axis's labels, bottom to top: 0, step, … max.
  const QStringList& valueLabels() const { return valueLabels_; }
  QRectF plotRect() const;
  // The slot of position i (its bar is centred in it, full plot height).
  QRectF slotRect(int i) const;
  std::optional<int> positionAt(QPointF pos) const;
  // The date labels as drawn: each one's text and box.
  std::vector<std::pair<QString, QRectF>> dateLabels() const;

  static constexpr int kHeight = 250;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  std::vector<double> ids_;
  std::vector<int64_t> values_;
  void setScale(const AxisScale& scale);
  // Chooses the labelled points for the current width and value axis.
  void relabel();
  QRectF labelRect(int i, const QFontMetricsF& fm) const;

  DateLabels dates_;
  std::vector<QString> labels_;  // the x labels, empty where none is shown
  AxisScale scale_;
  QStringList valueLabels_;  // grouped, made once per scale
  double axisWidth_ = 0;     // the value axis's labels and gap, measured once per scale
  double labelHeight_;       // of the labels' font
  std::optional<int> selected_;
  std::function<void(std::optional<int>)> onHover_;
  int rebuilds_ = 0;
};
