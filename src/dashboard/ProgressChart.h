// ProgressChart: the Speed Test page's line chart of net speed over the
// recent results, 180 px high. One point per result at x = its index (0 the
// oldest), y = its speed; the line joins them in index order, both in the
// accent colour. The x axis is hidden; the value axis (0 to a round maximum,
// labels at the trailing edge) is drawn with grid lines.
//
// Hovering the plot reports the index nearest the pointer through the hover
// handler; leaving reports none. The page decides what is selected: the
// selected point is drawn larger (symbol area 60 instead of 16 square px) and
// a vertical rule (secondary colour at 0.4) runs through it under the data.
#pragma once

#include "dashboard/ChartScale.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// Where the chart's parts lie in a widget of a given size; plain arithmetic.
struct ProgressGeometry {
  QRectF plot;       // the data area; points sit on its left and right edges
  AxisScale axis;    // the value axis, from 0
  size_t count = 0;  // number of points

  ProgressGeometry(QSizeF size, const std::vector<double>& speeds);
  double x(size_t index) const;
  double y(double wpm) const;
  // The index nearest to `pos` when it lies over the drawing left of the
  // axis labels (vertically anywhere within the widget); none otherwise.
  std::optional<int> indexAt(QPointF pos, double widgetHeight) const;

  static constexpr double kInset = 6;         // around the plot, for the points
  static constexpr double kLabelRoom = 34;    // the axis labels at the trailing edge
};

class ProgressChart : public QWidget {
 public:
  explicit ProgressChart(QWidget* parent = nullptr);

  // The speeds of the charted results, oldest first.
  void setSpeeds(std::vector<double> speeds);
  void setSelected(std::optional<int> index);
  void setHoverHandler(std::function<void(std::optional<int>)> handler);

  const std::vector<double>& speeds() const { return speeds_; }
  std::optional<int> selected() const { return selected_; }
  ProgressGeometry chartGeometry() const;
  // The drawn diameter of point `index` under the current selection.
  double pointDiameter(size_t index) const;

  static constexpr int kHeight = 180;
  static constexpr double kSymbolArea = 16;
  static constexpr double kSelectedSymbolArea = 60;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  std::vector<double> speeds_;
  std::optional<int> selected_;
  std::function<void(std::optional<int>)> onHover_;
};
